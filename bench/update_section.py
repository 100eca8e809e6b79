#!/usr/bin/env python3
"""Replaces the text between <!-- NAME:begin --> and <!-- NAME:end --> in a file.

Usage: update_section.py FILE NAME TEXTFILE

Other people write other sections of the same file, so only the marked part is
touched, in one quick read-modify-write; when the markers are absent they are
appended at the end of the file (which is created if missing).
"""

import os
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, name, text_path = sys.argv[1:]
    with open(text_path, encoding="utf-8") as f:
        text = f.read().strip("\n")
    begin, end = f"<!-- {name}:begin -->", f"<!-- {name}:end -->"
    block = f"{begin}\n{text}\n{end}"

    try:
        with open(path, encoding="utf-8") as f:
            old = f.read()
    except FileNotFoundError:
        old = ""
    first, last = old.find(begin), old.find(end)
    if first >= 0 and last > first:
        new = old[:first] + block + old[last + len(end):]
    elif first < 0 and last < 0:
        new = old + ("\n" if old and not old.endswith("\n") else "") + ("\n" if old else "") + block + "\n"
    else:
        sys.exit(f"{path}: the markers of section {name} are broken; not touching it")

    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


if __name__ == "__main__":
    main()
