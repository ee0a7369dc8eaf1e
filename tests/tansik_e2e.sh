#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end cases of the 7plus hold processor, with the stand-in decoder
# in place of 7PLUS.EXE.
# Usage: tansik_e2e.sh PATH_TO_TANSIK PATH_TO_STAND_IN_DECODER
set -u
tansik=$1
stand_in=$2
source "$(dirname "$0")/e2e_lib.sh"

# The decoder as the sysop's CRON.SYS line names it, below the tree.
decoder='\BIN\7PLUS.EXE'
install_decoder() {
  mkdir -p BIN
  cp "$stand_in" BIN/7PLUS.EXE
}

# held FILE TYPE CODE ROUTE SENDER TO BID TITLE BODY: a held message file,
# the 256-byte header and the body (printf escapes expanded).
held() {
  mkdir -p "$(dirname "$1")"
  printf "$9" | fbbrec --layout dos held "$1" "type=$2" "status=$3" \
    "route=$4" "from=$5" "to=$6" "bid=$7" "title=$8" || fail "no held message $1"
}

# Every file below the directory, one relative path a line, in byte order.
# The files a run leaves, without the empty lock files runs take turns by.
files_below() {
  (cd "$1" && find . -type f ! \( -name '*.LCK' -empty \) | sed 's|^\./||' | LC_ALL=C sort)
}

expect_files() {
  local want
  want=$(printf '%s\n' "${@:2}")
  [[ $(files_below "$1") == "$want" ]] ||
    fail "files below $1: $(files_below "$1" | tr '\n' ' ')"
}

expect_console() {
  [[ -z $out ]] || fail "standard output: '$out'"
  [[ $err == "$1" ]] || fail "console: '$(cat -v <<<"$err")'"
}

start1='go_7+. 001 of 001 GOOD.ZIP 0001234 1A2B (7PLUS v2.1)'
start2='go_7+. 001 of 002 BAD.ZIP 0005678 3C4D (7PLUS v2.1)'

# A full run: held messages with and without parts, a text part, a short
# header and a Ctrl-Z in the body; the decoder assembles one file and fails
# for another; old processed messages and parts go, young ones and text parts
# stay.
case_full_run() {
  install_decoder
  held FBB/mail/A1.hld B N WW N0CALL ALL 11_N0CALL 'Good program' \
    'Here it is:\r\n '"$start1"'\r\ncode line\r\nstop_7+.\r\n'
  held FBB/mail/B2.hld B N EU N1CALL ALL 22_N1CALL 'Bad program' \
    ' '"$start2"'\r\nfirst half\r\n'
  held FBB/mail/C3.hld P N '' N2CALL SYSOP '' 'Notes' \
    ' go_text. NOTES.TXT\r\nsome notes\r\n'
  held FBB/mail/D4.hld P N '' N3CALL SYSOP '' 'Just text' 'Hello\r\n73\r\n'
  printf 'PN\0\0\0' >FBB/mail/E5.hld
  held FBB/mail/F6.hld B N WW N4CALL ALL 66_N4CALL 'Cut short' \
    'before\r\n\032 '"$start1"'\r\n'
  lay FBB/mail/OLD.H7P 'old held\r\n'
  lay FBB/mail/7plus/OLD.P02 'old part\r\n'
  lay FBB/mail/7plus/OLDNOTE.TXT 'old text part\r\n'
  touch -d '10 days ago' FBB/mail/OLD.H7P FBB/mail/7plus/OLD.P02 \
    FBB/mail/7plus/OLDNOTE.TXT
  lay FBB/mail/YOUNG.H7P 'young held\r\n'
  lay FBB/mail/7plus/YOUNG.P02 'young part\r\n'
  touch -d '2 days ago' FBB/mail/YOUNG.H7P FBB/mail/7plus/YOUNG.P02

  FBB='\FBB\' STAND_IN_LOG=$tree/decoder.log STAND_IN_EXIT='BAD=3 *=0' \
    STAND_IN_OUTPUT=ZIP run "$tansik" "$decoder" 5
  expect_code 0
  expect_console "BN ALL @ WW < N0CALL \$11_N0CALL
Good program
BN ALL @ EU < N1CALL \$22_N1CALL
Bad program
PN SYSOP @  < N2CALL \$
Notes
3
0"
  # Messages without a start line (D4, E5, and F6 whose start line follows
  # the end of its text) are the sysop's: left in the BBS's hold list.
  expect_files FBB/mail 7plus/BAD.P01 7plus/NOTES.TXT 7plus/OLDNOTE.TXT \
    7plus/YOUNG.P02 7plus/finished/GOOD.ZIP A1.H7P B2.H7P C3.H7P D4.hld \
    E5.hld F6.hld YOUNG.H7P
  expect_file FBB/mail/7plus/BAD.P01 ' '"$start2"'\r\nfirst half\r\n'
  expect_file FBB/mail/7plus/NOTES.TXT ' go_text. NOTES.TXT\r\nsome notes\r\n'
  expect_file FBB/mail/7plus/finished/GOOD.ZIP \
    ' '"$start1"'\r\ncode line\r\nstop_7+.\r\n'
  expect_file FBB/mail/E5.hld 'PN\0\0\0'
  expect_file decoder.log "$tree/FBB/mail/7plus/finished -k -y ../BAD >> $tree/FBB/TANSIK.RES
$tree/FBB/mail/7plus/finished -k -y ../GOOD >> $tree/FBB/TANSIK.RES\n"
  # Nothing took ">>" as a redirection.
  expect_missing FBB/TANSIK.RES
}

# The processed name keeps the time the BBS wrote the message; a first part
# that failed is offered to the decoder again in the next run.
case_failed_first_part_is_decoded_again() {
  install_decoder
  held FBB/mail/B2.hld B N EU N1CALL ALL 22 'Bad' ' '"$start2"'\r\n'
  touch -d '2 days ago' FBB/mail/B2.hld
  for i in 1 2; do
    FBB='\FBB\' STAND_IN_LOG=$tree/decoder.log STAND_IN_EXIT='*=3' \
      run "$tansik" "$decoder" 30
    expect_code 0
  done
  [[ $err == 3 ]] || fail "second run's console: '$err'"
  [[ $(wc -l <decoder.log) == 2 ]] || fail "decoder started $(wc -l <decoder.log) times"
  expect_files FBB/mail 7plus/BAD.P01 B2.H7P
  [[ -n $(find FBB/mail/B2.H7P -mtime +1) ]] || fail "B2.H7P lost its time"
}

case_usage_without_age_limit() {
  held FBB/mail/A1.hld B N WW N0CALL ALL 11 'Title' 'text\r\n'
  run "$tansik" "$decoder"
  expect_code 0
  expect_console 'TANSIK 1.1 - 7plus hold processor
A member of the TELVANIX message filter package: it
is executed from CRON.SYS with the path and name of
7PLUS.EXE as its first argument and the length
of time (days) to wait for 7+ parts before deletion.

CRON.SYS Example:
X C:\FBB\BIN\TANSIK.EXE I:\UTIL\7PLUS.EXE 365'
  expect_files FBB/mail A1.hld
}

# Limits that are no positive number erase nothing by age; the other passes
# run.
case_age_limit_off() {
  local limit
  for limit in 0 -5 abc 365x; do
    held FBB/mail/A1.hld B N WW N0CALL ALL 11 'Title' 'text\r\n'
    lay FBB/mail/OLD.H7P old
    touch -d '100 days ago' FBB/mail/OLD.H7P
    FBB='\FBB\' run "$tansik" "$decoder" "$limit"
    expect_code 0
    expect_files FBB/mail A1.hld OLD.H7P
  done
}

# FBB names the home; unset, it is \FBB\.
case_bbs_home() {
  held BBS/mail/A1.hld B N WW N0CALL ALL 11 'Title' ' go_text. A.TXT\r\n'
  held FBB/mail/B2.hld B N WW N0CALL ALL 22 'Title' ' go_text. B.TXT\r\n'
  FBB='D:\BBS' run "$tansik" "$decoder" 30
  expect_code 0
  expect_files BBS/mail 7plus/A.TXT A1.H7P
  expect_files FBB/mail B2.hld
  (unset FBB && run "$tansik" "$decoder" 30 &&
    expect_files FBB/mail 7plus/B.TXT B2.H7P) || exit 1
}

# A home relative to the directory the run starts in (FBB=FBB) holds for
# every pass, also while the decoder runs in the finished directory.
case_relative_home() {
  install_decoder
  held FBB/mail/A1.hld B N WW N0CALL ALL 11 'Good' ' '"$start1"'\r\ncode\r\n'
  FBB=FBB STAND_IN_LOG=$tree/decoder.log STAND_IN_EXIT='*=0' \
    STAND_IN_OUTPUT=ZIP run "$tansik" "$decoder" 30
  expect_code 0
  expect_console 'BN ALL @ WW < N0CALL $11
Good
0'
  expect_files FBB/mail 7plus/finished/GOOD.ZIP A1.H7P
  expect_file decoder.log "$tree/FBB/mail/7plus/finished -k -y ../GOOD >> $tree/FBB/TANSIK.RES\n"
}

case_part_directory_cannot_be_made() {
  held FBB/mail/A1.hld B N WW N0CALL ALL 11 'Title' 'text\r\n'
  lay FBB/mail/7plus 'a file in the way'
  FBB='\FBB\' run "$tansik" "$decoder" 30
  expect_code 0
  expect_console "TANSIK 1.1 - 7plus hold processor
ERROR!  \\FBB\\MAIL\\7PLUS ($tree/FBB/mail/7plus) does not exist and can't be created"
  expect_files FBB/mail 7plus A1.hld
}

case_decoder_missing() {
  lay FBB/mail/7plus/FILE.P01 'part 1\r\n'
  FBB='\FBB\' run "$tansik" '\NOWHERE\7PLUS.EXE' 30
  expect_code 0
  expect_console "Cannot start \\NOWHERE\\7PLUS.EXE ($tree/NOWHERE/7PLUS.EXE): error 2"
  expect_files FBB/mail 7plus/FILE.P01
}

# A read-only processed message too old to keep is passed over with one line
# that gives the DOS error number; the later passes run.
case_read_only_old_message() {
  lay FBB/mail/OLD.H7P old
  lay FBB/mail/7plus/OLD.P02 'old part'
  touch -d '10 days ago' FBB/mail/OLD.H7P FBB/mail/7plus/OLD.P02
  chmod a-w FBB/mail/OLD.H7P
  FBB='\FBB\' run "$tansik" "$decoder" 5
  expect_code 0
  expect_console 'Cannot erase \FBB\mail\OLD.H7P: error 5'
  expect_files FBB/mail OLD.H7P
}

# A part that cannot be written in full is taken out of the part file again
# before the held message is marked processed: the next run takes it again.
case_part_write_fails_keeps_held_name() {
  local body line
  line=$(printf '%062d' 0)
  body=' '"$start1"'\r\n'
  for ((i = 0; i < 100; i++)); do body+="$line\\r\\n"; done
  held FBB/mail/A1.hld B N WW N0CALL ALL 11 'Big' "$body"
  mkdir -p FBB/mail/7plus/finished
  # Files may grow to 2 blocks; a longer write fails instead of ending
  # the program with a signal.
  (trap '' XFSZ && ulimit -f 2 && FBB='\FBB\' run "$tansik" "$decoder" 30 &&
    expect_code 0 && expect_console "BN ALL @ WW < N0CALL \$11
Big
Cannot write the part file \\FBB\\mail\\7plus\\GOOD.P01: error 101; the message waits") ||
    exit 1
  # The part file this run created is gone again.
  expect_files FBB/mail A1.hld
}

run_cases
