#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Messages of other shapes made from the benchmark's own, for the filter
benchmark:

  bench_shapes.py prefixes MESSAGE DIR SIZE...
      DIR/PNNNNNN.MES for each SIZE: the longest beginning of MESSAGE that
      ends at a line end and holds at most SIZE bytes.
  bench_shapes.py rewrap HOME BULLETIN LONG SHORT
      The words of BULLETIN's text (its routing lines and the empty line
      after them kept as they are) in lines of 89 to 200 bytes (LONG) and
      in lines of 30 to 80 (SHORT): the same words, only the line ends
      differ. A word that would make a listed word of HOME's lists occur in
      a line as the filter cuts it (at 80 characters, across the words
      brought together) is left out of both.
  bench_shapes.py repeat BULLETIN OUT MEGABYTES
      BULLETIN, then its text after the routing lines again and again, to
      at least MEGABYTES megabytes, each copy ending at a line end.

Line ends are CR LF; the output is the same on every run.
"""

import os
import random
import sys

SEED = 4021


def head_and_text(data):
    """The routing lines with the empty line after them, and the rest."""
    end = data.index(b"\r\n\r\n") + 4
    return data[:end], data[end:]


def prefixes(message, out_dir, sizes):
    data = open(message, "rb").read()
    for size in sizes:
        cut = data[:size]
        cut = cut[:cut.rfind(b"\r\n") + 2]
        with open(os.path.join(out_dir, "P%06d.MES" % size), "wb") as f:
            f.write(cut)


def pieces(line):
    """The line as the filter takes it: broken at its last space within
    80 characters (or after 80), the space dropped, the rest carried on."""
    out = []
    while len(line) > 80:
        space = line.rfind(b" ", 0, 80)
        cut = space if space >= 0 else 80
        out.append(line[:cut])
        line = line[cut + 1 if space >= 0 else cut:]
    out.append(line)
    return out


def wrapped(words, rng, low, high, clean):
    """Lines of `low` to `high` bytes. A line that is not clean as the
    filter cuts it loses the word that makes it so: the places of the words
    left out are given back in `dropped`."""
    lines, dropped = [], set()

    def done(line):
        # Most lines are clean; only those that are not are looked at word
        # by word.
        if all(clean(p.decode("cp437")) for p in pieces(b" ".join(line[1]))):
            return line[1]
        kept = []
        for at, word in zip(line[0], line[1]):
            grown = kept + [word]
            if all(clean(p.decode("cp437")) for p in pieces(b" ".join(grown))):
                kept = grown
            else:
                dropped.add(at)
        return kept

    line = ([], [])
    size = 0
    target = rng.randint(low, high)
    for at, word in enumerate(words):
        if line[1] and size + 1 + len(word) > target:
            lines.append(done(line))
            line, size, target = ([], []), 0, rng.randint(low, high)
        size += len(word) + (1 if line[1] else 0)
        line[0].append(at)
        line[1].append(word)
    if line[1]:
        lines.append(done(line))
    return b"".join(b" ".join(l) + b"\r\n" for l in lines if l), dropped


def lines_of(path):
    return [l.rstrip("\r") for l in
            open(path, "rb").read().decode("cp437").split("\n") if l.strip()]


def rewrap(home, bulletin, long_out, short_out):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bench_data
    listed = lines_of(os.path.join(home, "TELVANIX.WRD"))
    checker = bench_data.Bulletin(random.Random(SEED), listed,
                                  lines_of(os.path.join(home, "realbad.wrd")))

    def clean(line):
        padded = " " + bench_data.upper(line) + " "
        return checker.clean(line) and not any(w in padded for w in listed)

    head, text = head_and_text(open(bulletin, "rb").read())
    words = b" ".join(l for l in text.split(b"\r\n") if l).split(b" ")
    # Until neither shape leaves out a word the other keeps.
    while True:
        long_text, long_dropped = wrapped(words, random.Random(SEED), 89, 200,
                                          clean)
        short_text, short_dropped = wrapped(words, random.Random(SEED + 1), 30,
                                            80, clean)
        dropped = long_dropped | short_dropped
        if not dropped:
            break
        words = [w for at, w in enumerate(words) if at not in dropped]
    for path, body in ((long_out, long_text), (short_out, short_text)):
        with open(path, "wb") as f:
            f.write(head + body)


def repeat(bulletin, out, megabytes):
    data = open(bulletin, "rb").read()
    _, text = head_and_text(data)
    want = megabytes * 1048576
    with open(out, "wb") as f:
        f.write(data)
        written = len(data)
        while written < want:
            f.write(text)
            written += len(text)


def main(argv):
    if len(argv) >= 4 and argv[1] == "prefixes":
        prefixes(argv[2], argv[3], [int(s) for s in argv[4:]])
    elif len(argv) == 6 and argv[1] == "rewrap":
        rewrap(argv[2], argv[3], argv[4], argv[5])
    elif len(argv) == 5 and argv[1] == "repeat":
        repeat(argv[2], argv[3], int(argv[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
