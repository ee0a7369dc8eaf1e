#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small realistic runs: the sample BBS's configuration, word
list, message directory and messages, with variations that reach the
rewrite, the word lists and the short-record case. Run from anywhere:
    python3 fuzz/make_seeds.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
BBS = os.path.join(HERE, "..", "examples", "bbs", "FBB")
SEP = b"\n--8<--\n"


def layout():
    """The DOS record and held-header layout, as the suite's fbbrec gives it
    (FBBREC, else build/tools/fbbrec): no offset is written here again."""
    tool = os.environ.get("FBBREC") or os.path.join(HERE, "..", "build", "tools",
                                                    "fbbrec")
    out = subprocess.run([tool, "--layout", "dos", "layout"], check=True,
                         capture_output=True, text=True).stdout
    return {k: int(v) for k, v in (line.split("=") for line in out.split())}


L = layout()
RECORD = L["record_size"]


def read(name):
    with open(os.path.join(BBS, name), "rb") as f:
        return f.read()


def field(text, width):
    data = text.encode()[: width - 1]
    return data + b"\0" * (width - len(data))


def put(r, name, text):
    start = L[name + "_offset"]
    r[start:start + L[name + "_width"]] = field(text, L[name + "_width"])


def record(number, sender, to, route, bid, title):
    r = bytearray(RECORD)
    r[L["type_offset"]:L["type_offset"] + 1] = b"B"
    r[L["status_offset"]:L["status_offset"] + 1] = b"N"
    start = L["number_offset"]
    r[start:start + L["number_width"]] = number.to_bytes(L["number_width"],
                                                         "little")
    for name, text in (("route", route), ("from", sender), ("to", to),
                       ("bid", bid), ("title", title)):
        put(r, name, text)
    return bytes(r)


def dirmes():
    out = bytearray(RECORD)
    for line in read(os.path.join("..", "..", "messages.txt")).decode().splitlines():
        if not line or line.startswith("#"):
            continue
        n, num, _t, sender, to, route, bid, title = line.split("|")[:8]
        out += record(int(num), sender, to, route, bid, title)
    return bytes(out)


def config(changes):
    lines = read("TELVANIX.CFG").split(b"\n")[:34]
    for number, text in changes.items():
        lines[number - 1] = text
    return b"\r\n".join(lines) + b"\r\n"


def filter_seed(args, cfg, words, realbad, strip, dm, message):
    parts = [args, cfg, words, realbad, strip, dm, message]
    return SEP.join(p for p in parts if p is not None)


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def filter_seeds():
    words = read("TELVANIX.WRD")
    dm = dirmes()
    base = config({})
    rewrite = config({24: b"1 use realbad", 28: b"1 drop", 29: b"1 rewrite",
                      21: b"1 bells", 20: b"1 R: lines"})
    realbad = b"casino\r\nf r e e money\r\n"
    strip = b"SIGN UP\r\nBEST REGARDS\r\n"
    long_line = b"word " * 40 + b"\r\n" + b"x" * 200 + b"\r\n"
    for i in range(1, 6):
        msg = read(os.path.join("mail", "m_%06d.mes" % (100 + i)))
        args = ("B N%dXYZ ALL %d" % (i, i)).encode()
        write("filter_run_fuzz", "sample%d" % i,
              filter_seed(args, base, words, None, None, dm, msg))
        write("filter_run_fuzz", "rewrite%d" % i,
              filter_seed(args, rewrite, words, realbad, strip, dm,
                          b"stray line\r\n" + msg + long_line + b"\a\x1a"))
    msg = read(os.path.join("mail", "m_000101.mes"))
    write("filter_run_fuzz", "past_the_records",
          filter_seed(b"P N0ABC SYSOP 40", base, words, None, None, dm, msg))
    write("filter_run_fuzz", "white_pages",
          filter_seed(b"P N0ABC WP 1", base, None, None, None, None,
                      b"On 970603 N0ABC/N0BBS.#MN.USA.NOAM @ N0BBS zip 55401 Al\r\n"))
    write("filter_run_fuzz", "release_marker",
          filter_seed(b"B N0ABC ALL 1", rewrite, words, None, strip, dm,
                      b"R:970603/1204Z @:KIVO N0BBS\r\n" + msg))
    # A bulletin over three read blocks, its lines of every length, so that
    # lines and line ends fall across the block boundaries; the seed also
    # lets inputs grow to this size.
    lines = b"".join(b"%d " % i + b"y" * (i % 97) + (b"\r\n" if i % 3 else b"\n")
                     for i in range(260))
    write("filter_run_fuzz", "long_bulletin",
          filter_seed(b"B N0ABC ALL 3", rewrite, words, realbad, strip, dm,
                      msg + lines))
    # The arguments alone: no configuration anywhere.
    write("filter_run_fuzz", "no_configuration", b"B N0ABC ALL 1")


def matcher_seeds():
    write("word_matcher_fuzz", "words",
          b"CASINO\nBUY NOW\nFREE MONEY\nLOTTERY\n WAREZ \n\n"
          b" TIRED OF CHASING DX? VISIT OUR NEW ONLINE CASINO AND WIN ")
    write("word_matcher_fuzz", "overlaps",
          b"AB\nBC\nABCD\nCDA\nDAB\nBCA\nA B\n\n XABCDABX ZZA BZZ ")
    write("word_matcher_fuzz", "squeezed",
          b"CASINO\nFREMONEY\n\n c-a-s-i-n-o  f.r.e.e   m o n e y \x82\x82 ")
    # The list that once made the automaton miss a word after 12 KB: many
    # byte values and many first bytes, then TWINS ... WINNER, IN.
    pool = b"0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~" + bytes(range(0x80, 0xFF))
    many = [b"TWINS"]
    for i in range(22):
        many.append(bytes([0x80 + 5 * i]) +
                    bytes(pool[(i * 15 + j * 7) % len(pool)] for j in range(1, 15)))
    many += [b"WINNER", b"IN"]
    write("word_matcher_fuzz", "many_bytes",
          b"\n".join(many) + b"\n\n" + b" HELLO WORLD, THIS IS THE CLUB. TWIN ")
    # 250 entries over every byte value but the line feed.
    every = bytes(b for b in range(256) if b != 0x0A)
    entries = [bytes(every[(k * 37 + j * 11) % len(every)] for j in range(1 + k % 15))
               for k in range(250)]
    write("word_matcher_fuzz", "every_byte_250",
          b"\n".join(entries) + b"\n\n" + every[:200])


def feeder_seeds():
    write("feeder_config_fuzz", "sample", read("GESTOLA.CFG"))
    write("feeder_config_fuzz", "tab_and_crlf", b"# queue\r\n\tOUTBOX.TXT\tx\r\n")
    write("feeder_config_fuzz", "long_comment",
          b"#" + b"c" * 100 + b" QUEUE.TXT\n")
    write("feeder_config_fuzz", "directory", b"\\OUT\\Q.TXT\n")
    write("feeder_config_fuzz", "no_dot", b"QUEUE\n")


def held(body, route=b"WW", sender=b"N0CALL", to=b"ALL", bid=b"B1",
         title=b"Files", kind=b"BN"):
    """A held message as the BBS writes it: the header area, the text."""
    header = bytearray(L["held_header_size"])
    header[L["type_offset"]:L["type_offset"] + 2] = kind
    for name, value in (("route", route), ("from", sender), ("to", to),
                        ("bid", bid), ("title", title)):
        width = L["held_title_width"] if name == "title" else L[name + "_width"]
        start = L[name + "_offset"]
        header[start:start + width] = value[:width] + b"\0" * (
            width - len(value[:width]))
    return bytes(header) + body


def part(number, total, name, data=b"data line"):
    return (b" go_7+. %03d of %03d %s 0000100 1A2B (7PLUS v2.1)\r\n"
            % (number, total, name) + data + b"\r\n stop_7+.\r\n")


def hold_seeds():
    t = "tansik_run_fuzz"
    write(t, "two_parts", SEP.join([b"D 30", held(b"hello\r\n" + part(1, 2, b"PROG.ZIP")),
                                    held(part(2, 2, b"PROG.ZIP"), bid=b"B2")]))
    write(t, "no_decoder", SEP.join([b"N 5", held(part(1, 1, b"ONE.TXT"))]))
    write(t, "text_part", SEP.join([b"D 1", held(b"go_text. NOTES.TXT\r\nsome notes\r\n"
                                                 b"go_text. OTHER.TXT\r\n")]))
    write(t, "leading_path", SEP.join([b"D 30", held(part(1, 1, b"..\\..\\system\\X.ZIP")),
                                       held(b"go_text. C:/x/../y\r\n")]))
    write(t, "short_header", SEP.join([b"D 30", b"BN\0\0WW\r", held(part(1, 1, b"A.B"))[:300]]))
    write(t, "cr_in_fields", SEP.join([b"D 30", held(part(1, 1, b"CR.ZIP"), route=b"W\rW",
                                                     title=b"T\x1aitle")]))


def release_seeds():
    t = "kivo_step_fuzz"
    one = held(part(1, 1, b"PROG.ZIP"), bid=b"B1")
    other = held(part(1, 1, b"OTHER.ZIP"), bid=b"B2", title=b"Other")
    both = held(part(1, 1, b"PROG.ZIP") + b"/EX\r\n/ex trailing\r\n\x1a", bid=b"B3")
    names = b"PROG.ZIP\nOTHER.ZIP"
    for name, args in (("ask", b"N0CALL|0|8|0"), ("release", b"N0CALL|0|8|0|Y\r"),
                       ("kill", b"N0CALL|0|8|0|K\r"), ("next", b"N0CALL|0|8|0|N\r"),
                       ("not_sysop", b"N0CALL|0|3744|0|Y\r"), ("level_two", b"N0CALL|1|8|0|u")):
        write(t, name, SEP.join([args, names, one, other]))
    # PROG.ZIP alone is finished, so that the release takes its two held
    # messages into an import file that ends in an end mark.
    write(t, "release_end_mark", SEP.join([b"N0CALL|0|8|0|Y\r", b"PROG.ZIP", both, one,
                                           b"SP X < Y\r\nold\r\n/EX\r\n\x1a"]))
    # Two end marks, only the later one among the last 128 bytes: the
    # release cuts at that one alone, and the text between them stays.
    write(t, "release_two_end_marks",
          SEP.join([b"N0CALL|0|8|0|Y\r", b"PROG.ZIP", both, one,
                    b"SP X < Y\r\nold\r\n/EX\r\n\x1a" + b"k" * 60 + b"\x1a" +
                    b"g" * 100]))
    write(t, "control_bid", SEP.join([b"N0CALL|0|8|0|y", names,
                                      held(part(1, 1, b"PROG.ZIP"), bid=b"B\r4 -\nPG"), other]))
    write(t, "short_held", SEP.join([b"N0CALL|0|8|0|Y", names, b"BN\0", one[:200]]))


filter_seeds()
matcher_seeds()
feeder_seeds()
hold_seeds()
release_seeds()
