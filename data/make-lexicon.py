#!/usr/bin/python3
"""Makes a lexicon's word list from word lists in the /usr/share/dict style.

Usage: make-lexicon.py SOURCE... OUTPUT

Each SOURCE is UTF-8 text, one entry a line (LF or CRLF line ends). An entry
becomes a word when, once its accents are folded, it is 2 to 15 letters a to z:
a letter that Unicode writes as a base letter a to z with marks (é è ê ë à â ä
å ç î ï ô ö û ü ù ÿ ñ á í ó ú ...) is taken as that letter, ø as o (English
writes smørrebrød as smorrebrod), and æ and œ as the two letters they join.
Entries with a capital letter, a digit, a hyphen or dash, an apostrophe, a
space, a letter without such a base letter (ß ł đ þ ...) or any other
character are dropped, each counted once, under
the first of these reasons that applies, in that order.

OUTPUT gets the words of all the sources sorted bytewise, each once; it is
replaced only once the whole list is made. A summary of what was kept and
dropped goes to the standard output. A source that is not UTF-8 is refused, its
line named, and so are sources that make no word: then the exit status is 1 and
OUTPUT is left as it was. Wrong usage exits with 2.
"""

import os
import sys
import tempfile
import unicodedata

SHORTEST = 2
LONGEST = 15
# Letters that Unicode does not write as a base letter with marks, as English writes them.
WHOLE_LETTERS = {"æ": "ae", "œ": "oe", "ø": "o"}
APOSTROPHES = "'\u2019\u02bc"

# The reasons an entry is dropped, in the order they are tried and printed.
REASONS = [
    ("capital", "with a capital letter"),
    ("digit", "with a digit"),
    ("hyphen", "with a hyphen or dash"),
    ("apostrophe", "with an apostrophe"),
    ("space", "with a space"),
    ("no_base", "with a letter that does not fold to a to z"),
    ("other", "with another character"),
    ("short", f"of fewer than {SHORTEST} letters"),
    ("long", f"of more than {LONGEST} letters"),
]


class Failure(Exception):
    pass


def fold_letter(char):
    """The letters a to z that char is written with once folded, or None."""
    if "a" <= char <= "z":
        return char
    if char in WHOLE_LETTERS:
        return WHOLE_LETTERS[char]
    base = "".join(c for c in unicodedata.normalize("NFD", char) if unicodedata.category(c) != "Mn")
    return base if len(base) == 1 and "a" <= base <= "z" else None


def char_reason(char):
    """Why char keeps its entry out of the list, or None when it folds."""
    category = unicodedata.category(char)
    if category in ("Lu", "Lt"):
        return "capital"
    if char.isdigit():
        return "digit"
    if category == "Pd":
        return "hyphen"
    if char in APOSTROPHES:
        return "apostrophe"
    if char.isspace():
        return "space"
    if category == "Mn":  # a mark written after its letter, as in decomposed text
        return None
    if fold_letter(char) is not None:
        return None
    return "no_base" if category.startswith("L") else "other"


def fold_entry(entry):
    """(word, None) for an entry that makes a word, else (None, reason)."""
    reasons = {char_reason(c) for c in entry}
    for reason, _ in REASONS:
        if reason in reasons:
            return None, reason
    word = "".join(fold_letter(c) or "" for c in entry)
    if len(word) < SHORTEST:
        return None, "short"
    if len(word) > LONGEST:
        return None, "long"
    return word, None


def entries(path):
    """The entries of the file at path, as text."""
    try:
        with open(path, "rb") as source:
            data = source.read()
    except OSError as error:
        raise Failure(f"{path}: cannot read: {error.strerror}") from error
    if data.startswith(b"\xef\xbb\xbf"):  # a byte order mark is no part of the first entry
        data = data[3:]
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if line.endswith(b"\r"):
            line = line[:-1]
        try:
            yield line.decode("utf-8")
        except UnicodeDecodeError as error:
            raise Failure(
                f"{path}:{number}: not UTF-8 (byte 0x{line[error.start]:02X}, byte {error.start + 1} of the line);"
                " convert the list first: iconv -f ITS-ENCODING -t UTF-8"
            ) from error


def write_list(path, words):
    """Writes words to path through a file beside it, so that a failure leaves path as it was."""
    try:
        fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path) or ".", prefix=os.path.basename(path) + ".")
    except OSError as error:
        raise Failure(f"{path}: cannot write: {error.strerror}") from error
    try:
        with os.fdopen(fd, "w", encoding="ascii", newline="\n") as output:
            output.writelines(word + "\n" for word in words)
        # The mode open() would have given it: mkstemp makes the file private.
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, path)
    except OSError as error:
        os.unlink(temporary)
        raise Failure(f"{path}: cannot write: {error.strerror}") from error


def counted(number, one, many):
    return f"{number:,} {one if number == 1 else many}"


def make_lexicon(sources, output):
    """Writes the list of sources to output; returns the lines of its summary."""
    read = 0
    words = set()
    folded, folded_example = 0, None
    repeats, repeat_example = 0, None
    dropped = {reason: 0 for reason, _ in REASONS}
    examples = {}
    for path in sources:
        for entry in entries(path):
            read += 1
            word, reason = fold_entry(entry)
            if reason:
                dropped[reason] += 1
                examples.setdefault(reason, entry)
                continue
            if word != entry:
                folded += 1
                folded_example = folded_example or f"{entry!r} -> {word}"
            if word in words:
                repeats += 1
                repeat_example = repeat_example or repr(entry)
            words.add(word)
    if not words:
        raise Failure(f"no entry makes a word of {SHORTEST} to {LONGEST} letters a to z; {output} not written")
    write_list(output, sorted(words))

    summary = [
        f"{counted(read, 'entry', 'entries')} read from {counted(len(sources), 'file', 'files')}",
        f"{counted(len(words), 'word', 'words')} written to {output}",
    ]
    if folded:
        summary.append(f"  {counted(folded, 'entry', 'entries')} with accents folded (e.g. {folded_example})")
    if repeats:
        summary.append(f"  {counted(repeats, 'entry', 'entries')} the same word as an earlier one (e.g. {repeat_example})")
    summary.append(f"{counted(sum(dropped.values()), 'entry', 'entries')} dropped")
    for reason, text in REASONS:
        if dropped[reason]:
            summary.append(f"  {dropped[reason]:,} {text} (e.g. {examples[reason]!r})")
    return summary


def main(arguments):
    if arguments in (["-h"], ["--help"]):
        sys.stdout.write(__doc__)
        return 0
    if len(arguments) < 2 or any(argument.startswith("-") for argument in arguments):
        sys.stderr.write("usage: make-lexicon.py SOURCE... OUTPUT\n")
        return 2
    try:
        summary = make_lexicon(arguments[:-1], arguments[-1])
    except Failure as failure:
        sys.stderr.write(f"error: {failure}\n")
        return 1
    try:
        if sys.stdout is None:  # started with the descriptor closed
            raise OSError(0, "standard output closed")
        sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
        sys.stdout.write("".join(line + "\n" for line in summary))
        sys.stdout.flush()
    except OSError as error:
        sys.stderr.write(f"error: the summary: cannot write: {error.strerror}\n")
        # Nothing left for the exit's own flush to fail on.
        if sys.stdout is not None:
            os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
