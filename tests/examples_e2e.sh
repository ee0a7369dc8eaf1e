#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sample BBS tree of examples/: its configuration passes the check with
# only the warnings its notes explain, and the demo runs the life cycle on it.
# Usage: examples_e2e.sh EXAMPLES_DIR TELVANIX TANSIK KIVO GESTOLA STAND_IN
set -u
examples=$(realpath "$1")
export TELVANIX=$2 TANSIK=$3 KIVO=$4 GESTOLA=$5 STAND_IN_DECODER=$6
source "$(dirname "$0")/e2e_lib.sh"

case_sample_configuration_warns_only_as_its_notes_say() {
  cp -R "$examples/bbs/." .
  bash "$examples/make-dirmes.sh" FBB/system/dirmes.sys || fail "no dirmes.sys"
  cd FBB || fail "no FBB"
  FBB='\FBB\' run "$TELVANIX" --check
  expect_code 0
  # The exit codes that run-time errors share are told once each, as notes
  # that count as no warning: no configuration can avoid them.
  local noted
  noted=$(awk '/^ *[0-9]+ [A-Z]/ { line = $1 } /note: [23] is also the exit code/ { print line }' \
    <<<"$err" | tr '\n' ' ')
  [[ $noted == "1 4 " ]] || fail "notes under lines: $noted"
  [[ $err != *"warning:"* && $err == *"No warnings."* ]] || fail "console: $err"
  # Quiet: only what needs fixing, and the count.
  FBB='\FBB\' run "$TELVANIX" --check --quiet
  expect_code 0
  [[ $err == $'\nNo warnings.' || $err == 'No warnings.' ]] || fail "quiet: '$err'"
}

# The start for Debian's BBS, installed as the manual says, under the
# environment Debian's start script gives the daemon: the check takes the
# Linux layout and finds nothing wrong; a 7plus bulletin is held and its
# part copied into the file of line 31, not into the BBS's import file.
case_debian_sample_checks_clean_under_the_start_script() {
  mkdir -p etc/ax25/fbb usr/sbin var/ax25/fbb/mail filter
  : >usr/sbin/xfbbd
  printf 'data = /var/ax25/fbb\nmessages = /var/ax25/fbb/mail\n' >etc/ax25/fbb/fbb.conf
  cp "$examples/debian/M_FILTER.CFG" "$examples/debian/TELVANIX.WRD" var/ax25/fbb/
  cd filter || fail "no filter directory"
  ln -s "$TELVANIX" m_filter
  local debian=(env FBBCONF= FBB=/usr/sbin/xfbbd CONFDIR=/etc/ax25/fbb
    MAILIN=/var/ax25/fbb/mail/mail.in)
  run "${debian[@]}" ./m_filter --check
  expect_code 0
  [[ $err == *"BBS layout: Linux, from /etc/ax25/fbb/fbb.conf (FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from CONFDIR)"* ]] ||
    fail "layout: $err"
  # The hold code 3 is only noted, once: a run-time error 003 and a missing
  # configuration end with it too, and the BBS holds the message then.
  local others
  others=$(grep 'warning:\|error:' <<<"$err")
  [[ -z $others ]] || fail "other warnings: $others"
  [[ $(grep -c 'note: 3 is also the exit code of "Runtime error 003"' <<<"$err") == 1 ]] ||
    fail "the note on code 3: $err"
  [[ $err == *"No warnings."* ]] || fail "console: $err"
  printf 'R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:1_N0ABC\r\n go_7+. 001 of 001 PROG.ZIP 0012345 4A5F (7PLUS v2.1)\r\nsx0123\r\n stop_7+.\r\n' >../temp.01
  run "${debian[@]}" ./m_filter /temp.01 B N0ABC ALL 0
  expect_code 3
  expect_missing ../var/ax25/fbb/mail/mail.in
  grep -q 'go_7+. 001 of 001 PROG.ZIP' ../var/ax25/fbb/7plus.in ||
    fail "the part was not copied into 7plus.in"
}

# On a UTF-8 console beside the Linux BBS, what the sysop's modes print is
# valid UTF-8 (the report's code page 437 markers and the banner's box shown
# as their characters), with host paths only, no backslash anywhere; the
# report in the import file keeps its bytes.
case_sysop_modes_print_utf8_and_host_paths_beside_the_bbs() {
  mkdir -p etc/ax25/fbb usr/sbin var/ax25/fbb/mail/mail2 filter
  : >usr/sbin/xfbbd
  printf 'data = /var/ax25/fbb\nmessages = /var/ax25/fbb/mail\n' >etc/ax25/fbb/fbb.conf
  cp "$examples/debian/M_FILTER.CFG" "$examples/debian/TELVANIX.WRD" var/ax25/fbb/
  printf '/var/ax25/fbb/verdict.log\r\n' >>var/ax25/fbb/M_FILTER.CFG
  # The bulletin counter (line 17) and the rewrite (line 29) on: their
  # files are named too.
  sed -i '17s/^0/1/; 29s/^0/1/' var/ax25/fbb/M_FILTER.CFG
  printf 'R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:1_N0ABC\r\nPlay at the casino tonight\r\nsecond line\r\nthird line\r\n' \
    >var/ax25/fbb/mail/mail2/m_000102.mes
  cd filter || fail "no filter directory"
  ln -s "$TELVANIX" m_filter
  local debian=(env LC_ALL=C.UTF-8 FBBCONF= FBB=/usr/sbin/xfbbd
    CONFDIR=/etc/ax25/fbb MAILIN=/var/ax25/fbb/mail/mail.in)
  local shown=""
  run "${debian[@]}" ./m_filter --check
  shown+=$err
  run "${debian[@]}" ./m_filter --explain /var/ax25/fbb/mail/mail2/m_000102.mes B N0ABC ALL 0
  expect_code 3
  # The report's markers, 0xFA, as the middle dot U+00B7.
  [[ $err == *$'\xc2\xb7C\xc2\xb7A\xc2\xb7S\xc2\xb7I\xc2\xb7N\xc2\xb7O\xc2\xb7'* ]] ||
    fail "the markers: $err"
  shown+=$err
  run "${debian[@]}" ./m_filter /var/ax25/fbb/mail/mail2/m_000102.mes B N0ABC ALL 0
  expect_code 3
  grep -q $'\372C\372A\372S' ../var/ax25/fbb/mail/mail.in ||
    fail "the report in the import file lost its code page 437 bytes"
  run "${debian[@]}" ./m_filter --log
  shown+=$err
  # A held copy cut short below the messages directory is named.
  printf 'cut short' >../var/ax25/fbb/mail/mail2/6B29AC65.hld
  run "${debian[@]}" ./m_filter --replay /var/ax25/fbb/mail/mail2
  expect_code 0
  [[ $err == *"/var/ax25/fbb/mail/mail2/6B29AC65.hld: not replayed"* ]] ||
    fail "the held copy cut short: $err"
  shown+=$err
  run "${debian[@]}" "$TANSIK" --status
  shown+=$err$out
  local program
  for program in ./m_filter "$TANSIK" "$KIVO" "$GESTOLA"; do
    run "${debian[@]}" "$program" --help
    shown+=$out$err
  done
  iconv -f UTF-8 -t UTF-8 <<<"$shown" >/dev/null || fail "not UTF-8: $shown"
  [[ $shown != *'C:\'* ]] || fail "a DOS drive: $shown"
  local dos_form
  dos_form=$(grep -F '\' <<<"$shown")
  [[ -z $dos_form ]] || fail "a path in DOS form: $dos_form"
}

case_demo_runs_the_life_cycle() {
  DEMO_KEEP= run bash "$examples/demo.sh" "$examples/bbs"
  expect_code 0
  local want
  for want in 'is a STAND-IN' 'Release the file "LOGGER.ZIP"?' \
    'kivo: FI 4711_K1AAA -' 'kivo: No files to release!' \
    'kivo: 2 files wait for release.' \
    '35 VerdictLog             on, 64 KB' \
    'Held message \FBB\mail\676A1B2C.hld (DOS, 194-byte record):' \
    'MAPS.ZIP: parts 1 of 3 present; missing 2, 3' \
    'LOGGER.ZIP, 164 bytes: carried by 676A1B2C.H7P' \
    '9 messages in the log' \
    '5 messages replayed, 1 not (named above); 0 verdicts differ, 0 not in the log.' \
    '#101 BID 2201_W1BBS from K1AAA "Field day results": pass (exit 0) -> word (exit 3): TELVANIX.WRD entry 6 "ANTENNAS" in line 7' \
    'The sample tree '"$examples/bbs"' was not changed.'; do
    [[ $out == *"$want"* ]] || fail "the demo did not show: $want"
  done
  # The re-imported message passes.
  grep -A2 "m_000107.mes' B K1AAA ALL 0" "$tree.out" |
    grep -q 'Exit code 0: the BBS accepts the message.' ||
    fail "the released message did not pass"
  [[ -z $(git -C "$examples" status --porcelain -- bbs 2>/dev/null) ]] ||
    fail "the sample tree was changed"
}

run_cases
