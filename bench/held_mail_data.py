#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a mail directory of held messages for the hold processor benchmark.

  held_mail_data.py FBBREC MAIL_DIR COUNT [every]

MAIL_DIR receives COUNT held messages NNNNNNNN.hld, each a header of the DOS
layout (its sizes and offsets asked of the record tool FBBREC) and a body of
40 lines. Every second message carries a 7plus part of its own
file (the part's 20 lines at the end of the body); one part in ten is the
first and only part of its file, so pass 2 starts the decoder for a tenth of
them, the others wait for parts that never come. With "every", each message
carries the second part of its own file, which waits: no decoder starts.
The output is the same on every run.
"""

import os
import subprocess
import sys

TEXT_LINE = "This is ordinary text of a held message, one line of many."
CODE_LINE = "".join(chr(0x21 + (i * 7) % 90) for i in range(62))


def dos_layout(fbbrec):
    """The held header's sizes and offsets, as fbbrec gives them."""
    text = subprocess.run([fbbrec, "--layout", "dos", "layout"], check=True,
                          capture_output=True, text=True).stdout
    return {k: int(v) for k, v in
            (line.split("=") for line in text.splitlines())}


def header(number, layout):
    data = bytearray(layout["held_header_size"])

    def put(name, text, width=None):
        raw = text.encode("ascii")[:width or layout[name + "_width"]]
        at = layout[name + "_offset"]
        data[at:at + len(raw)] = raw

    put("type", "B", 1)
    put("status", "N", 1)
    put("route", "WW")
    put("from", "N0CALL")
    put("to", "ALL")
    put("bid", "%d_N0CALL" % number)
    put("title", "Held message number %d" % number, layout["held_title_width"])
    return bytes(data)


def body(number, every):
    lines = [TEXT_LINE] * 20
    if every or number % 2 == 0:
        first = not every and number % 20 == 0
        part, total = (1, 1) if first else (2, 2)
        lines += [" go_7+. %03d of %03d F%07d.ZIP 0012345 4A5F (7PLUS v2.1)" %
                  (part, total, number)]
        lines += [CODE_LINE] * 18
        lines += [" stop_7+. (F%07d.P%02X/%02X)" % (number, part, total)]
    else:
        lines += [TEXT_LINE] * 20
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    fbbrec, mail_dir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    every = sys.argv[4:] == ["every"]
    layout = dos_layout(fbbrec)
    os.makedirs(mail_dir, exist_ok=True)
    for number in range(count):
        path = os.path.join(mail_dir, "%08X.hld" % number)
        with open(path, "wb") as out:
            out.write(header(number, layout) + body(number, every))


if __name__ == "__main__":
    main()
