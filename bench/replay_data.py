#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the stored mail of the replay benchmark below a DOSROOT.

  replay_data.py ROOT COUNT

ROOT/FBB receives the filter benchmark's TELVANIX.CFG, TELVANIX.WRD (250
entries) and realbad.wrd (40 entries), COUNT stored bulletins of about 2 KB
as the BBS keeps them (FBB/mail/mailD/m_NNNNNN.mes, D the number's last
digit, numbers from 101) and their records in FBB/system/dirmes.sys (the
DOS layout, 194-byte records, record 0 the header). The texts are those of
the filter benchmark, clean of every listed word; a thousand of them are
made and used in turn. ROOT/try holds a candidate: TELVANIX.WRD with one
word more, ANTENNA, which some texts hold. The same on every run.
"""

import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_data  # noqa: E402

TEXTS = 1000
SIZE = 2048


def record(number, fields):
    """A 194-byte record of the DOS layout."""
    rec = bytearray(194)
    rec[0] = ord(fields["type"])
    rec[1] = ord("N")
    rec[2:6] = struct.pack("<I", number)
    for offset, width, key in ((21, 41, "route"), (62, 7, "from"),
                               (69, 7, "to"), (76, 13, "bid"),
                               (89, 61, "title")):
        data = fields[key].encode("cp437")[:width]
        rec[offset:offset + len(data)] = data
    return bytes(rec)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    root, count = argv[1], int(argv[2])
    home = os.path.join(root, "FBB")
    rng = random.Random(bench_data.SEED)
    words = bench_data.word_list(rng)
    realbad = bench_data.realbad_list()
    for sub in ["system"] + [f"mail/mail{d}" for d in range(10)]:
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    bench_data.write_lines(os.path.join(home, "TELVANIX.CFG"),
                           bench_data.configuration())
    bench_data.write_lines(os.path.join(home, "TELVANIX.WRD"), words)
    bench_data.write_lines(os.path.join(home, "realbad.wrd"), realbad)
    os.makedirs(os.path.join(root, "try"), exist_ok=True)
    bench_data.write_lines(os.path.join(root, "try", "TELVANIX.WRD"),
                           words + ["ANTENNA"])
    bulletin = bench_data.Bulletin(rng, words, realbad)
    texts = []
    for _ in range(TEXTS):
        out, written = [], 0
        for line in bulletin.lines():
            data = (line + "\r\n").encode("cp437")
            if written + len(data) > SIZE:
                break
            out.append(data)
            written += len(data)
        texts.append(b"".join(out))
    with open(os.path.join(home, "system", "dirmes.sys"), "wb") as dirmes:
        dirmes.write(record(100 + count, {"type": "\0", "route": "",
                                          "from": "", "to": "", "bid": "",
                                          "title": ""}))
        for i in range(count):
            number = 101 + i
            name = os.path.join(home, "mail", f"mail{number % 10}",
                                f"m_{number:06d}.mes")
            with open(name, "wb") as f:
                f.write(texts[i % TEXTS])
            dirmes.write(record(number, {
                "type": "B", "route": "WW", "from": "N0ABC", "to": "ALL",
                "bid": f"{number}_N0ABC", "title": f"Club news {number}"}))


if __name__ == "__main__":
    main(sys.argv)
