#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the files of the filter benchmark into a BBS home directory.

  bench_data.py HOME SIZE_BYTES:NAME [SIZE_BYTES:NAME ...]

HOME receives TELVANIX.CFG, TELVANIX.WRD (250 entries) and realbad.wrd
(40 entries); HOME/mail receives one bulletin per SIZE:NAME, made of R: lines
and then lines of plain text under 80 columns, ended by CR LF. No listed word
occurs in any bulletin, in its lines as the filter pads and upper-cases them
nor in their squeezed form, so the filter tests every line against both
lists to the end, as it does for the common clean message. The output is the
same on every run (fixed seed).
"""

import os
import random
import re
import sys

SEED = 970603

# Words a sysop blocks: spam, abuse and things that do not belong on the air.
BLOCKED_WORDS = """
VIAGRA CIALIS LEVITRA XANAX VALIUM OXYCODONE PHENTERMINE TRAMADOL AMBIEN
CASINO JACKPOT ROULETTE BLACKJACK SWEEPSTAKES BITCOIN ETHEREUM DOGECOIN
FOREX WAREZ KEYGEN CRACKZ SERIALZ TORRENTZ PORNO HENTAI ESCORTS WEBCAMGIRLS
HOTSINGLES NUDES XXX BOOBIES SEXCAM MILF SHITHEAD BULLSHIT DICKHEAD
ARSEHOLE WANKER BOLLOCKS TOSSER BASTARD JACKASS DUMBASS DIPSHIT SCUMBAG
NITWITS MORONIC RETARDED SCREWYOU PISSOFF SODOFF GETLOST SHUTUP LOSERS
IDIOTS CRETINS IMBECILE NIGERIAN INHERITANCE BENEFICIARY REMITTANCE
WESTERNUNION MONEYGRAM PAYPAL PHISHING SPAMMER SPAMBOT MALWARE RANSOMWARE
TROJANS ROOTKIT BOTNET EXPLOIT HACKED PWNED JAILBREAK UNLOCKER BOOTLEG
COUNTERFEIT REPLICA ROLEX GUCCI LOTTO LOTTERY RAFFLEWIN PYRAMID PONZI
MLMSCHEME CHAINLETTER GIVEAWAY FREEBIES TAXREFUND REFINANCE PAYDAYLOAN
MORTGAGES DEBTRELIEF WEIGHTLOSS DIETPILLS FATBURNER STEROIDS
""".split()

# Phrases: the first word is one a clean text also uses, so the search
# walks some way into them before it fails.
PHRASE_HEADS = ["FREE", "CHEAP", "BUY", "CLICK", "ACT", "EARN", "WIN", "HOT"]
PHRASE_TAILS = ["MONEY", "CASH", "PILLS", "PRIZES", "VIAGRA", "LOANS", "HERE",
                "NOW", "DATING", "GIFTCARD", "BONUS", "CREDIT", "WATCHES",
                "RINGTONES", "SAMPLES", "MILLIONS"]

# Calls of stations the sysop no longer wants to hear from.
BANNED_CALL_COUNT = 40

REALBAD_WORDS = """
VIAGRA CIALIS LEVITRA XANAX VALIUM OXYCODONE PHENTERMINE TRAMADOL CASINO
JACKPOT PORNO HENTAI ESCORTS NUDES BULLSHIT DICKHEAD ARSEHOLE WANKER
BOLLOCKS TOSSER BASTARD JACKASS DUMBASS DIPSHIT SCUMBAG SHITHEAD PISSOFF
WAREZ KEYGEN PHISHING SPAMMER RANSOMWARE ROOTKIT BOTNET COUNTERFEIT PONZI
FATBURNER STEROIDS MORONIC RETARDED
""".split()

# Text of a clean bulletin: everyday words and radio words, some with
# punctuation, of lengths from one to twelve letters.
VOCABULARY = """
a an the and or but if of to in on at by for with from as is are was were be
been has have had do does did not no yes it its this that these those we you
they he she our your their all any some many more most other such only also
just very much well here there then than when where which who what how why
new old good great small large long short high low first last next few each
free buy win hot act earn click cheap
club net meeting station antenna tower coax feedline dipole yagi beam vertical
radio amateur operator license exam band bands meter metres frequency mode
modes packet node nodes digipeater gateway mailbox bulletin message messages
forward forwarding routing route path link links port ports baud modem tnc
kiss protocol callsign callsigns contest contests logbook logs contacts qsl
card cards award awards repeater repeaters simplex duplex offset tone squelch
power watts amplifier receiver transmitter transceiver rig rigs handheld
mobile portable battery batteries solar panel generator field day emergency
traffic net control relay weather storm warning report reports forecast
propagation sunspot ionosphere skip opening openings aurora meteor scatter
satellite orbit pass passes uplink downlink beacon beacons telemetry keplerian
software version update upgrade release download upload file files program
computer linux windows serial interface cable cables connector connectors
ground grounding lightning arrestor surge protection safety rules regulation
regulations spectrum allocation committee board members member membership
dues treasurer secretary president minutes agenda newsletter editor article
articles photos pictures thanks thank everyone helped help please note notice
date time week weeks month months year years today tomorrow yesterday monday
tuesday wednesday thursday friday saturday sunday morning evening night local
hours minutes schedule scheduled planned plan plans idea ideas question
questions answer answers problem problems solution working works worked test
tests testing tested results result signal signals strong weak noise noisy
interference filter filters tuner tuning swr match matching loss losses gain
pattern direction north south east west europe america asia africa pacific
atlantic island islands expedition dxpedition operators team teams visit
visited visiting location locations grid square squares distance kilometres
miles record records new world national regional section sections district
dinner lunch coffee hall room building school students teachers class course
training lesson lessons morse code speed words minute practice copy sending
receiving key keyer paddle straight bug cw phone ssb fm am rtty psk digital
voice data image images slow scan television video camera microwave uhf vhf hf
""".split()

GOOD_CALLS = ["W1AW", "K1AAA", "N0BBS", "DB0XYZ", "G4ABC", "VE3RT", "JA1QRZ",
              "F6KXX", "OH2BH", "PA3DUV", "ON4UN", "VK2DX", "ZL1AB", "I2KBD"]
BBS_ROUTES = ["N0BBS.#MN.USA.NOAM", "W1BBS.#EMA.MA.USA.NOAM",
              "DB0XYZ.#BAY.DEU.EU", "GB7ABC.#32.GBR.EU", "VE3RCN.#ON.CAN.NOAM",
              "F6KXX.#75.FRA.EU", "PI8DUV.#ZH.NLD.EU", "ON4UN.#LG.BEL.EU"]
PLACES = ["Minneapolis", "Boston", "Muenchen", "Leeds", "Toronto", "Paris",
          "Leiden", "Liege"]

MAX_COLUMNS = 79


_UPPER = str.maketrans("abcdefghijklmnopqrstuvwxyz",
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
_NOT_LETTER = re.compile("[^A-Z\x80-\xa6]+")
_REPEAT = re.compile(r"(.)\1+")


def upper(text):
    """Upper case as the filter makes it: a to z only."""
    return text.translate(_UPPER)


def squeeze(text):
    """The squeezed form the filter's second word test looks in: upper case,
    letters only (A to Z and the code page's 128 to 166), runs of one letter
    shrunk to one."""
    return _REPEAT.sub(r"\1", _NOT_LETTER.sub("", upper(text)))


def banned_calls(rng):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    prefixes = ["K", "N", "W", "KB", "KC", "KD", "WA", "WB", "DL", "DK", "G",
                "M0", "PA", "ON", "F", "EA", "IK", "OZ", "SM", "LA", "HB9"]
    calls = set()
    while len(calls) < BANNED_CALL_COUNT:
        p = rng.choice(prefixes)
        digit = "" if p[-1].isdigit() else str(rng.randrange(10))
        calls.add(p + digit + "".join(rng.choice(letters)
                                      for _ in range(rng.randint(2, 3))))
    return sorted(calls)


def word_list(rng):
    phrases = [f"{h} {t}" for h in PHRASE_HEADS for t in PHRASE_TAILS]
    rng.shuffle(phrases)
    words = [upper(w) for w in BLOCKED_WORDS] + banned_calls(rng)
    words += phrases[:250 - len(words)]
    words = [w[:15] for w in words]
    if len(words) != 250 or len(set(words)) != 250:
        sys.exit(f"bench_data: the word list has {len(set(words))} distinct "
                 "entries, not 250")
    return words


def realbad_list():
    entries = [squeeze(w)[:10] for w in REALBAD_WORDS]
    if len(entries) != 40:
        sys.exit(f"bench_data: realbad.wrd has {len(entries)} entries, not 40")
    return entries


def alternation(words):
    return re.compile("|".join(re.escape(w) for w in words))


class Bulletin:
    def __init__(self, rng, words, realbad):
        self.rng = rng
        self.words = words
        self.realbad = alternation(realbad)
        # An entry without a space can only occur inside one token, so the
        # tokens that hold one are left out once; an entry with spaces and
        # a squeezed word can span tokens and are looked for in every line.
        single = [w for w in words if " " not in w]
        self.spaced = alternation(w for w in words if " " in w)
        self.vocabulary = [v for v in VOCABULARY
                           if not any(w in upper(v) for w in single)]
        self.calls = [c for c in GOOD_CALLS if not any(w in c for w in single)]
        if any(w.isdigit() for w in single) or any(
                not c.isalnum() for w in single for c in w):
            sys.exit("bench_data: an entry would occur in numbers or "
                     "punctuation")

    def clean(self, line):
        padded = (" " + upper(line) + " ")[:90]
        squeezed = squeeze(padded)
        return not (self.spaced.search(padded) or
                    self.realbad.search(squeezed))

    def token(self):
        r = self.rng.random()
        if r < 0.03:
            return self.rng.choice(self.calls)
        if r < 0.06:
            return str(self.rng.randrange(1, 10000))
        word = self.rng.choice(self.vocabulary)
        if r < 0.10:
            word = word.capitalize()
        if r > 0.92:
            word += self.rng.choice(",.:;!?")
        return word

    def text_line(self):
        target = self.rng.randint(8, MAX_COLUMNS)
        line = self.token()
        while True:
            t = self.token()
            if len(line) + 1 + len(t) > target:
                return line
            line += " " + t

    def routing_lines(self, count):
        lines = []
        for i in range(count):
            n = self.rng.randrange(len(BBS_ROUTES))
            lines.append(
                f"R:970603/{12 - i // 4:02d}{50 - 11 * (i % 4):02d}Z "
                f"@:{BBS_ROUTES[n]} "
                f"#:{self.rng.randrange(100, 60000)} [{PLACES[n]}] "
                f"$:2201_W1BBS")
        return lines

    def lines(self):
        for line in self.routing_lines(8):
            padded = " " + upper(line) + " "
            if not self.clean(line) or any(w in padded for w in self.words):
                sys.exit(f"bench_data: a listed word in the R: line {line}")
            yield line
        yield ""
        while True:
            r = self.rng.random()
            if r < 0.08:
                yield ""
                continue
            line = self.text_line()
            while not self.clean(line):
                line = self.text_line()
            yield line

    def write(self, path, size):
        written = 0
        with open(path, "wb") as f:
            for line in self.lines():
                data = (line + "\r\n").encode("cp437")
                if written + len(data) > size:
                    break
                f.write(data)
                written += len(data)


def write_lines(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write((line + "\r\n").encode("cp437"))


def configuration():
    lines = [""] * 35  # numbered from 1
    lines[1] = "4 exit code for a TELVANIX.WRD word"
    lines[2] = "5 exit code for a realbad.wrd word"
    lines[3] = "6"
    lines[4] = "7"
    lines[5] = "8"
    lines[6] = "9"
    lines[7] = "0 no 7plus limits"
    lines[8] = "0"
    lines[9] = ""  # no reports: the timing is the scan's
    lines[10] = "N0BBS"
    lines[11] = "\\FBB\\mail.in"
    for n in range(12, 35):
        lines[n] = "0"
    lines[20] = "1 R: lines are word-tested too"
    lines[22] = "0 the title is not tested"
    lines[24] = "1 use realbad.wrd"
    lines[25] = "0"
    lines[27] = "0"
    lines[31] = "-"
    return lines[1:]


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    home = argv[1]
    rng = random.Random(SEED)
    words = word_list(rng)
    realbad = realbad_list()
    os.makedirs(os.path.join(home, "mail"), exist_ok=True)
    write_lines(os.path.join(home, "TELVANIX.CFG"), configuration())
    write_lines(os.path.join(home, "TELVANIX.WRD"), words)
    write_lines(os.path.join(home, "realbad.wrd"), realbad)
    bulletin = Bulletin(rng, words, realbad)
    for entry in argv[2:]:
        size, name = entry.split(":", 1)
        bulletin.write(os.path.join(home, "mail", name), int(size))


if __name__ == "__main__":
    main(sys.argv)
