#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How much of a bulletin a literal prefilter in front of the word search
would let through, on the benchmark's own words and text.

  prefilter_rates.py HOME BULLETIN [LINES]

HOME is a directory bench_data.py wrote (TELVANIX.WRD, realbad.wrd);
BULLETIN one of its bulletins; LINES how many of its lines to look at
(default 6000). For the first 1, 2 and 3 bytes of each entry it prints the
share of positions, and of lines, where

  exact   those bytes of some entry start (the best any filter on them does);
  nibble  a filter of per-bucket masks on each byte's low and high four bits
          passes, with the entries in 8 and in 16 buckets of neighbours in
          sorted order (a vectorised filter of that kind, 8 buckets in the
          bits of a byte, 16 in two);

in the padded upper-case line for TELVANIX.WRD and in the squeezed line for
realbad.wrd, as the filter searches them. A position that passes costs a
walk of the automaton from there; the automaton alone costs one step per
byte. A prefilter pays only where the share of positions passed is small.
"""

import sys

import bench_data


def read_list(path):
    with open(path, encoding="latin-1") as f:
        return [line.rstrip("\r\n") for line in f if line.rstrip("\r\n")]


def nibble_masks(entries, k, buckets):
    prefixes = sorted({e[:k] for e in entries})
    low = [[0] * 16 for _ in range(k)]
    high = [[0] * 16 for _ in range(k)]
    for j, prefix in enumerate(prefixes):
        bit = 1 << (j * buckets // len(prefixes))
        for d, ch in enumerate(prefix.encode("latin-1")):
            low[d][ch & 15] |= bit
            high[d][ch >> 4] |= bit
    return low, high


def rates(texts, entries, k):
    exact = {e[:k].encode("latin-1") for e in entries}
    filters = {b: nibble_masks(entries, k, b) for b in (8, 16)}
    counts = {name: [0, 0] for name in ("exact", "nibble 8", "nibble 16")}
    positions = 0
    for text in texts:
        hit = {name: False for name in counts}
        for i in range(len(text)):
            positions += 1
            window = text[i:i + k]
            if window in exact:
                counts["exact"][0] += 1
                hit["exact"] = True
            for b, (low, high) in filters.items():
                m = (1 << b) - 1
                for d, ch in enumerate(window):
                    m &= low[d][ch & 15] & high[d][ch >> 4]
                if len(window) == k and m:
                    counts[f"nibble {b}"][0] += 1
                    hit[f"nibble {b}"] = True
        for name in counts:
            counts[name][1] += hit[name]
    return {name: (c[0] / max(positions, 1), c[1] / max(len(texts), 1))
            for name, c in counts.items()}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    home, bulletin = sys.argv[1], sys.argv[2]
    limit = int(sys.argv[3]) if len(sys.argv) == 4 else 6000
    words = read_list(f"{home}/TELVANIX.WRD")
    realbad = read_list(f"{home}/realbad.wrd")
    with open(bulletin, encoding="latin-1", newline="") as f:
        lines = f.read().split("\r\n")[:limit]
    padded = [(" " + bench_data.upper(l) + " ").encode("latin-1")
              for l in lines]
    squeezed = [bench_data.squeeze(l).encode("latin-1") for l in lines]
    print(f"{len(lines)} lines, {len(words)} words, {len(realbad)} squeezed")
    print("list        bytes  filter     positions  lines")
    for what, texts, entries in (("words", padded, words),
                                 ("squeezed", squeezed, realbad)):
        for k in (1, 2, 3):
            for name, (pos, lin) in rates(texts, entries, k).items():
                print(f"{what:<11} {k:<6} {name:<10} {pos:9.1%}  {lin:6.1%}")


if __name__ == "__main__":
    main()
