#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The life cycle of a held bulletin through the four built programs, as the
# BBS (DOS layout, home \FBB\) would drive them: the filter rejects it, the
# BBS holds it, the hold processor collects its part and has the decoder (a
# stand-in) assemble the file, the sysop releases or kills it through the
# release command, and the released message passes the filter again. The
# queue feeder hands the filter's reports to the BBS one import file at a
# time.
# Usage: life_cycle_e2e.sh TELVANIX TANSIK KIVO GESTOLA STAND_IN_DECODER
set -u
export LC_ALL=C
telvanix=$(realpath "$1")
tansik=$(realpath "$2")
kivo=$(realpath "$3")
gestola=$(realpath "$4")
stand_in=$(realpath "$5")
source "$(dirname "$0")/e2e_lib.sh"

export FBB='\FBB\'
unset STAND_IN_EXIT STAND_IN_LOG STAND_IN_OUTPUT
readonly finished=FBB/mail/7plus/finished
readonly start=' go_7+. 001 of 001 PROG.ZIP 0001234 4A5F (7PLUS v2.1)'
readonly part="$start\r\nencoded line\r\n stop_7+. (PROG.P01/01)\r\n"

# The sysop's starting setup: a listed word holds the message (3), reports
# on listed words go to SYSOP, 7plus parts are copied into \FBB\PARTS\.
setup_bbs() {
  local -a cfg=(3 3 3 3 3 3 0 0 SYSOP N0BBS '\FBB\mail.in' 0 0 0 0 0 0 0 0
    0 1 0 "${1:-0}" 0 0 0 1 0 0 0 '\FBB\PARTS\' 0 0 0)
  mkdir -p FBB/mail FBB/PARTS FBB/pg BIN
  printf '%s\r\n' "${cfg[@]}" >FBB/TELVANIX.CFG
  lay FBB/TELVANIX.WRD 'CASINO\r\n'
  cp "$stand_in" BIN/7PLUS.EXE
}

# run_in DIR COMMAND...: runs a program from DIR below the tree, as the BBS
# starts it there.
run_in() {
  cd "$1" || fail "no directory $1"
  shift
  run "$@"
  cd "$tree" || fail "cannot return to $tree"
}

# A bulletin from K1AAA with the listed word and a 7plus part.
incoming() {
  lay FBB/mail/m_000101.mes \
    "R:261222/0400Z @:N0BBS.EU\r\nVisit the CASINO tonight\r\n$part"
}

# The filter's verdict on the incoming bulletin, and the held message the BBS
# writes for it: a dirmes.sys header (status H) in the 256-byte header area,
# then the text.
# Every file and directory below the tree, with the bytes and times of the
# files.
tree_state() {
  find . -printf '%p %y %T@\n' | LC_ALL=C sort
  find . -type f -exec md5sum {} + | LC_ALL=C sort
}

filter_and_hold() {
  incoming
  # Asked first, the filter explains its verdict and changes nothing.
  local before
  before=$(tree_state)
  run_in FBB "$telvanix" --explain '\FBB\mail\m_000101.mes' B K1AAA ALL 0
  expect_code 3
  [[ $(tree_state) == "$before" ]] || fail "the explanation changed the tree"
  [[ $err == *'line 2: TELVANIX.WRD entry 1 "CASINO"'* &&
    $err == *'into the part file \FBB\PARTS\PROG.P01'* ]] ||
    fail "explanation: $err"
  run_in FBB "$telvanix" '\FBB\mail\m_000101.mes' B K1AAA ALL 0
  expect_code 3
  grep -q $'^SP SYSOP < INSPCT\r$' FBB/mail.in || fail "no report: $(cat -v FBB/mail.in)"
  grep -q $'^Line picked up by the Inspector:\r$' FBB/mail.in ||
    fail "report: $(cat -v FBB/mail.in)"
  expect_file FBB/PARTS/PROG.P01 "$part"
  held_file FBB/mail/676A1B2C.hld B H WW K1AAA ALL 44_K1AAA 'New program' \
    FBB/mail/m_000101.mes
  rm FBB/mail/m_000101.mes FBB/mail.in  # the BBS has taken both
}

collect_and_decode() {
  STAND_IN_OUTPUT=ZIP run_in FBB "$tansik" '\BIN\7PLUS.EXE' 30
  expect_code 0
  [[ -z $out ]] || fail "tansik wrote to standard output: $out"
  [[ $err == *"New program"* ]] || fail "tansik console: '$err'"
  expect_missing FBB/mail/676A1B2C.hld
  [[ -f FBB/mail/676A1B2C.H7P ]] || fail "held message not marked as taken"
  expect_file "$finished/PROG.ZIP" "$part"
}

# step LEVEL [REPLY]: one call of "PG KIVO" by the sysop, from the PG
# directory, the reply with the BBS's trailing CR.
step() {
  local -a args=(N0BBS-0 "$1" 3752 0)
  (($# > 1)) && args+=("$2"$'\r')
  run_in FBB/pg "$kivo" "${args[@]}"
}

expect_out() {
  cmp -s "$tree.out" <(printf "$1") || fail "kivo wrote '$(cat -v "$tree.out")'"
}

readonly ask='KIVO version 1.1\r\n\r\n1 file waits for release.\r\nRelease the file "PROG.ZIP"?  (Y/N/K/Q)\r\n'

case_held_bulletin_is_released_and_passes() {
  setup_bbs
  filter_and_hold
  collect_and_decode
  step 0
  expect_code 5
  expect_out "$ask"
  step 0 Y
  expect_code 3
  expect_out 'FI 44_K1AAA -\r\nPG KIVO\r\n'
  expect_missing "$finished/PROG.ZIP"
  expect_missing FBB/mail/676A1B2C.H7P
  grep -q $'^SB ALL @ WW < K1AAA \\$44_K1AAA\r$' FBB/mail.in ||
    fail "import file: $(cat -v FBB/mail.in)"
  step 0
  expect_code 0
  expect_out 'KIVO version 1.1\r\n\r\nNo files to release!\r\n'

  # The BBS imports the message: its text is what stands between the title
  # line and "/EX"; the filter sees the release marker and lets it pass.
  awk 'NR > 2 && !/^\/EX\r$/' FBB/mail.in >FBB/mail/m_000102.mes
  rm FBB/mail.in
  run_in FBB "$telvanix" '\FBB\mail\m_000102.mes' B K1AAA ALL 0
  expect_code 0
  expect_missing FBB/mail.in
  # Without the marker's routing line the same text is held again.
  tail -n +2 FBB/mail/m_000102.mes >FBB/mail/m_000103.mes
  run_in FBB "$telvanix" '\FBB\mail\m_000103.mes' B K1AAA ALL 0
  expect_code 3
}

case_held_bulletin_is_killed() {
  setup_bbs
  filter_and_hold
  collect_and_decode
  step 0
  expect_code 5
  step 0 K
  expect_code 3
  expect_out 'PG KIVO\r\n'
  expect_missing "$finished/PROG.ZIP"
  expect_missing FBB/mail/676A1B2C.H7P
  expect_missing FBB/mail.in
  step 0
  expect_code 0
  expect_out 'KIVO version 1.1\r\n\r\nNo files to release!\r\n'
}

# With reports to a side file (line 23), a report made while the BBS has not
# yet taken the import file waits in \FBB\mail.001; CRON.SYS runs the queue
# feeder in the BBS home, which hands it on once the import file is gone.
case_queue_feeder_hands_on_waiting_reports() {
  setup_bbs 1
  lay FBB/GESTOLA.CFG '# the BBS import file, fed from the side file\r\nmail.in\r\n'
  lay FBB/mail.in 'SP SYSOP < N0BBS\r\nwaiting\r\n\r\n/EX\r\n'
  incoming
  run_in FBB "$telvanix" '\FBB\mail\m_000101.mes' B K1AAA ALL 0
  expect_code 3
  expect_file FBB/mail.in 'SP SYSOP < N0BBS\r\nwaiting\r\n\r\n/EX\r\n'
  local report
  report=$(cat FBB/mail.001) || fail "no report in the side file"
  run_in FBB "$gestola"
  expect_code 0
  expect_file FBB/mail.in 'SP SYSOP < N0BBS\r\nwaiting\r\n\r\n/EX\r\n'
  rm FBB/mail.in  # the BBS imports it
  run_in FBB "$gestola"
  expect_code 0
  expect_silent
  [[ $(cat FBB/mail.in) == "$report" ]] || fail "import file: $(cat -v FBB/mail.in)"
  expect_missing FBB/mail.001
}

run_cases
