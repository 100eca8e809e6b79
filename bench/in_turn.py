#!/usr/bin/env python3
"""Builds of zavcheck run in turn on the same texts: the before and after of a change.

    bench/in_turn.py [--runs N] NAME=PROGRAM [NAME=PROGRAM ...] -- TEXT [TEXT ...]

A PROGRAM may come with its arguments, split as a shell splits them:
'enable=build/src/zavcheck/zavcheck --lexicon enable'.

Each round runs every program once on every text, one after another, so that a
host whose speed drifts (a shared machine) slows them alike. Each run is in an
empty folder of its own (line mode appends its log there), with the text on its
standard input and its output to a file. For each text and program it prints the
fastest and the median of the wall times and of the user + system times; on a
noisy host the fastest runs are the ones to compare.
"""

import os
import resource
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, text, scratch):
    folder = tempfile.mkdtemp(dir=scratch)
    try:
        with open(text, "rb") as source, open(os.path.join(folder, "out"), "wb") as out:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            status = subprocess.run(command, stdin=source, stdout=out, cwd=folder).returncode
            wall = time.perf_counter() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if status not in (0, 1):  # 1: some line was BAD
            sys.exit(f"in_turn.py: {' '.join(command)} ended with status {status} on {text}")
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        return wall, cpu
    finally:
        shutil.rmtree(folder)


def main():
    argv = sys.argv[1:]
    runs = 11
    if len(argv) >= 2 and argv[0] == "--runs":
        runs = int(argv[1])
        argv = argv[2:]
    if "--" not in argv or argv.index("--") == 0 or argv[-1] == "--":
        sys.exit(__doc__.split("\n\n")[1])
    named_programs, texts = argv[: argv.index("--")], argv[argv.index("--") + 1 :]
    programs = []
    for named in named_programs:
        name, sep, program = named.partition("=")
        command = shlex.split(program)
        if not sep or not command or not os.access(command[0], os.X_OK):
            sys.exit(f"in_turn.py: '{named}' is not NAME=PROGRAM with a program that runs")
        programs.append((name, [os.path.abspath(command[0])] + command[1:]))
    for text in texts:
        if not os.path.isfile(text):
            sys.exit(f"in_turn.py: no text at {text}")
    times = {(name, text): [] for name, _ in programs for text in texts}
    with tempfile.TemporaryDirectory() as scratch:
        for _ in range(runs):
            for text in texts:
                for name, program in programs:
                    times[(name, text)].append(run_once(program, text, scratch))
    width = max(len(name) for name, _ in programs)
    for text in texts:
        for name, _ in programs:
            walls = [wall for wall, _ in times[(name, text)]]
            cpus = [cpu for _, cpu in times[(name, text)]]
            print(f"{os.path.basename(text)}  {name:{width}}  wall fastest {min(walls) * 1000:7.1f} ms"
                  f"  median {statistics.median(walls) * 1000:7.1f} ms   user + system fastest"
                  f" {min(cpus) * 1000:7.1f} ms  median {statistics.median(cpus) * 1000:7.1f} ms")
    print(f"{runs} rounds in turn; load average now {' '.join(open('/proc/loadavg').read().split()[:3])}")


if __name__ == "__main__":
    main()
