#!/usr/bin/env python3
"""Writes a reproducible benchmark text for line mode.

The words are drawn, with a fixed seed, from the word list (listed words) and
from random letter strings that the list does not hold (absent words), mixed
in random order and written a fixed number to a line. With --noise, some lines
are made blank or of delimiters, digits and marks only, and some words are given
capitals and stray characters, so that a run must fold, split and reject as it
would with text written by people; the number of lines that hold a letter is
printed.
"""

import argparse
import random
import string
import sys

NOISE_LINES = ["", "   ", "12 34 !?", "\t", "-- 2025 --"]


def absent_words(count, listed, rng):
    """Random strings of a to z, 4 to 10 letters long, none of them listed."""
    found = set()
    while len(found) < count:
        word = "".join(rng.choices(string.ascii_lowercase, k=rng.randint(4, 10)))
        if word not in listed:
            found.add(word)
    return sorted(found)


def noisy(word, rng):
    """The word as a careless typist might give it: line mode folds the capitals
    and splits off , . and ; but keeps ! ? and digits in the word, which it rejects."""
    roll = rng.random()
    if roll < 0.05:
        return word.upper()
    if roll < 0.10:
        return word.capitalize() + rng.choice(",.;!?")
    if roll < 0.12:
        return word + rng.choice("0123456789")
    return word


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--list", required=True, help="word list, one word a line")
    parser.add_argument("--listed", type=int, required=True, help="words drawn from the list")
    parser.add_argument("--absent", type=int, required=True, help="words not in the list")
    parser.add_argument("--per-line", type=int, default=8)
    parser.add_argument("--seed", type=int, default=20250704)
    parser.add_argument("--noise", action="store_true",
                        help="add blank and punctuation-only lines, capitals and stray characters")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.per_line < 1 or args.listed < 0 or args.absent < 0:
        parser.error("counts must be positive")

    with open(args.list, encoding="ascii") as f:
        words = [line.strip() for line in f if line.strip()]
    listed = set(words)
    if len(listed) != len(words):
        sys.exit(f"{args.list}: duplicate words")

    rng = random.Random(args.seed)
    text = rng.choices(words, k=args.listed)
    # Absent words are drawn from a pool so that, like listed words, they recur.
    pool = absent_words(min(args.absent, 100_000), listed, rng)
    text += rng.choices(pool, k=args.absent) if args.absent > len(pool) else pool
    rng.shuffle(text)

    lines_with_letters = 0
    with open(args.out, "w", encoding="ascii", newline="") as out:
        for start in range(0, len(text), args.per_line):
            line = text[start:start + args.per_line]
            if args.noise:
                if rng.random() < 0.02:
                    out.write(rng.choice(NOISE_LINES) + rng.choice(["\n", "\r\n"]))
                line = [noisy(w, rng) for w in line]
                out.write(" " * rng.randint(0, 2) + "  ".join(line) + rng.choice(["\n", "\r\n"]))
            else:
                out.write(" ".join(line) + "\n")
            lines_with_letters += 1
    print(lines_with_letters)


if __name__ == "__main__":
    main()
