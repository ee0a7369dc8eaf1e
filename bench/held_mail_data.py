#!/usr/bin/env python3
"""Writes a mail directory of held messages for the hold processor benchmark.

  held_mail_data.py MAIL_DIR COUNT

MAIL_DIR receives COUNT held messages NNNNNNNN.hld, each a 256-byte header
and a body of 40 lines. Every second message carries a 7plus part of its own
file (the part's 20 lines at the end of the body); one part in ten is the
first and only part of its file, so pass 2 starts the decoder for a tenth of
them, the others wait for parts that never come. The output is the same on
every run.
"""

import os
import sys

HEADER_SIZE = 256
TEXT_LINE = "This is ordinary text of a held message, one line of many."
CODE_LINE = "".join(chr(0x21 + (i * 7) % 90) for i in range(62))


def field(text, width):
    data = text.encode("ascii")[:width]
    return data + b"\0" * (width - len(data))


def header(number):
    return (b"BN" + b"\0" * 19 + field("WW", 41) + field("N0CALL", 7) +
            field("ALL", 7) + field("%d_N0CALL" % number, 13) +
            field("Held message number %d" % number, 60) + b"\0" * 107)


def body(number):
    lines = [TEXT_LINE] * 20
    if number % 2 == 0:
        first = number % 20 == 0
        part, total = (1, 1) if first else (2, 2)
        lines += [" go_7+. %03d of %03d F%07d.ZIP 0012345 4A5F (7PLUS v2.1)" %
                  (part, total, number)]
        lines += [CODE_LINE] * 18
        lines += [" stop_7+. (F%07d.P%02X/%02X)" % (number, part, total)]
    else:
        lines += [TEXT_LINE] * 20
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    mail_dir, count = sys.argv[1], int(sys.argv[2])
    assert HEADER_SIZE == len(header(0))
    os.makedirs(mail_dir, exist_ok=True)
    for number in range(count):
        path = os.path.join(mail_dir, "%08X.hld" % number)
        with open(path, "wb") as out:
            out.write(header(number) + body(number))


if __name__ == "__main__":
    main()
