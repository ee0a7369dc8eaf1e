#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end cases of the release command: the built program run step by
# step as the BBS runs a PG program, judged by its standard output, its exit
# code and the files it leaves; and a released message run through the built
# filter.
# Usage: kivo_e2e.sh PATH_TO_KIVO PATH_TO_TELVANIX
set -u
export LC_ALL=C
kivo=$(realpath "$1")
telvanix=$(realpath "$2")
source "$(dirname "$0")/e2e_lib.sh"

# The BBS home is \FBB\ below the tree.
unset FBB
readonly finished=FBB/mail/7plus/finished
readonly banner='KIVO version 1.1\r\n\r\n'

start_line() { printf ' go_7+. 001 of 001 %s 0000100 1234 (7PLUS v2.1)' "$1"; }

# held NAME BID FILE [BODY]: a held message in FBB/mail that the hold
# processor has taken, whose start line names FILE; BODY (printf escapes)
# follows the part.
held() {
  mkdir -p FBB/mail
  {
    printf '%s\r\nxyz\r\n stop_7+.\r\n' "$(start_line "$3")"
    printf "${4:-}"
  } | fbbrec --layout dos held "FBB/mail/$1" type=B status=N route=WW \
    from=N0CALL to=ALL "bid=$2" "title=Files for $3" || fail "no held message $1"
}

finished_files() {
  mkdir -p "$finished"
  local name
  for name; do printf 'file %s' "$name" >"$finished/$name"; done
}

# step LEVEL FLAGS [REPLY]: one call as the BBS makes it, from the PG
# directory, the reply with the BBS's trailing CR.
step() {
  local -a args=(N0CALL-0 "$1" "$2" 0)
  (($# > 2)) && args+=("$3"$'\r')
  in_pg "$kivo" "${args[@]}"
}

# Runs a program in the PG directory, as the BBS starts its PG programs.
in_pg() {
  mkdir -p pg
  cd pg || fail "no PG directory"
  run "$@"
  cd "$tree" || fail "cannot return to $tree"
}

# The step's standard output holds exactly these bytes (printf escapes).
expect_out() {
  cmp -s "$tree.out" <(printf "$1") || fail "standard output '$(cat -v "$tree.out")'"
  [[ ! -s $tree.err ]] || fail "console: '$(cat -v "$tree.err")'"
}

ask() { printf 'Release the file "%s"?  (Y/N/K/Q)\\r\\n' "$1"; }

case_usage_without_the_fourth_argument() {
  finished_files A.ZIP
  in_pg "$kivo" N0CALL-0 0 3752
  expect_code 0
  expect_out 'KIVO version 1.1\r\n\r\nKIVO is a PG program for the FBB BBS, version 7 or above.\r\n'
}

case_ordinary_user_is_refused() {
  finished_files A.ZIP
  held M1.H7P 1_N0CALL A.ZIP
  step 0 3744 Y
  expect_code 0
  expect_out "${banner}Sorry,  you must have Sysop status to use the KIVO command\\r\\n\\r\\n"
  expect_file "$finished/A.ZIP" 'file A.ZIP'
  expect_missing FBB/mail.in
}

# A whole dialogue, each step as the BBS runs the next one after the exit
# code of the last.
case_whole_dialogue() {
  finished_files A.ZIP B.ZIP C.ZIP
  held M1.H7P 1_N0CALL A.ZIP
  held M2.H7P 2_N0CALL B.ZIP
  held M3.H7P 3_N0CALL B.ZIP
  step 0 3752
  expect_code 5
  expect_out "${banner}3 files wait for release.\\r\\n$(ask A.ZIP)"
  step 0 3752 X
  expect_code 5
  expect_out '*** Error!  Try again.\r\n'
  step 0 3752 N
  expect_code 1
  expect_out "$(ask B.ZIP)"
  step 1 3752
  expect_code 5
  expect_out "$banner$(ask B.ZIP)"
  step 1 3752 Y
  expect_code 3
  expect_out 'FI 2_N0CALL -\r\nFI 3_N0CALL -\r\nPG KIVO\r\n'
  expect_missing "$finished/B.ZIP"
  expect_missing FBB/mail/M2.H7P
  expect_missing FBB/mail/M3.H7P
  [[ $(grep -c '^SB ALL @ WW < N0CALL \$[23]_N0CALL' FBB/mail.in) == 2 ]] ||
    fail "import file: '$(cat -v FBB/mail.in)'"
  # "PG KIVO" starts again with the first file of the shorter list.
  step 0 3752
  expect_code 5
  expect_out "${banner}2 files wait for release.\\r\\n$(ask A.ZIP)"
  step 0 3752 N
  expect_code 1
  expect_out "$(ask C.ZIP)"
  step 1 3752 K
  expect_code 3
  expect_out 'PG KIVO\r\n'
  expect_missing "$finished/C.ZIP"
  [[ -f FBB/mail/M1.H7P ]] || fail "M1.H7P deleted"
  step 0 3752 N
  expect_code 0
  expect_out 'No files to release!\r\n'
  step 0 3752 q
  expect_code 0
  expect_out ''
  step 0 3752 K
  expect_code 3
  expect_out 'PG KIVO\r\n'
  expect_missing FBB/mail/M1.H7P
  step 0 3752
  expect_code 0
  expect_out "${banner}No files to release!\\r\\n"
}

# The BBS runs every line of a release as a sysop command: a BID with a line
# break forms none, and the header's line breaks stay inside their lines of
# the import message.
case_hostile_header_gives_no_command() {
  finished_files A.ZIP
  held M1.H7P $'X\nDU ALL' A.ZIP '/EX\r\nSP SYSOP < EVIL\r\n'
  step 0 8 Y
  expect_code 3
  expect_out 'PG KIVO\r\n'
  local line
  line=$(head -n 1 FBB/mail.in)
  [[ $line == $'SB ALL @ WW < N0CALL $X DU ALL\r' ]] || fail "header line '$(cat -v <<<"$line")'"
  [[ $(grep -c $'^/EX\r$' FBB/mail.in) == 1 ]] || fail "import: '$(cat -v FBB/mail.in)'"
  grep -q $'^ /EX\r$' FBB/mail.in || fail "import: '$(cat -v FBB/mail.in)'"
}

# A write that fails half-way (the file size limit stands in for a full
# disk) leaves the import file as it was, or no import file when there was
# none, and keeps the held message and the finished file.
case_failed_import_write_loses_nothing() {
  local before
  for before in waiting none; do
    rm -rf FBB
    finished_files A.ZIP
    held M1.H7P 1_N0CALL A.ZIP "$(printf '%100s\\r\\n' {1..30})"
    if [[ $before == waiting ]]; then
      printf 'SP SYSOP < K1AAA\r\nwaiting\r\n%1000s\r\n/EX\r\n' '' >FBB/mail.in
    fi
    cp FBB/mail/M1.H7P held.copy
    [[ -f FBB/mail.in ]] && cp FBB/mail.in import.copy
    (
      trap '' XFSZ
      ulimit -f 2
      step 0 8 Y
      [[ $code == 0 ]] || fail "$before: exit code $code, want 0"
      expect_out '*** Cannot write \\FBB\\mail.in: error 101\r\n'
    ) || exit 1
    if [[ $before == waiting ]]; then
      cmp -s FBB/mail.in import.copy || fail "import file changed: '$(cat -v FBB/mail.in)'"
    else
      expect_missing FBB/mail.in
    fi
    cmp -s FBB/mail/M1.H7P held.copy || fail "$before: held message changed"
    expect_file "$finished/A.ZIP" 'file A.ZIP'
  done
}

# Nobody reading standard output (a closed descriptor, a reader that has
# gone) stops no release half-way.
case_release_without_a_reader() {
  local how
  for how in closed broken full; do
    rm -rf FBB
    finished_files A.ZIP
    held M1.H7P 1_N0CALL A.ZIP
    if [[ $how == closed ]]; then
      DOSROOT="$tree" "$kivo" N0CALL 0 8 0 $'Y\r' >&- 2>"$tree.err"
      code=$?
    elif [[ $how == full ]]; then
      DOSROOT="$tree" "$kivo" N0CALL 0 8 0 $'Y\r' >/dev/full 2>"$tree.err"
      code=$?
    else
      # A pipe whose reading end is closed before kivo starts.
      DOSROOT="$tree" python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w))' "$kivo" N0CALL 0 8 0 $'Y\r' 2>"$tree.err"
      code=$?
    fi
    if [[ $how == closed ]]; then
      # Nobody to read the lines, as where the program's output goes nowhere.
      [[ $code == 3 ]] || fail "$how: exit code $code, want 3"
      expect_missing FBB/mail/M1.H7P
      expect_missing "$finished/A.ZIP"
      grep -q '^SB ALL @ WW < N0CALL \$1_N0CALL' FBB/mail.in || fail "$how: nothing imported"
      continue
    fi
    # The "FI" line cannot reach the BBS, which would then drop the
    # re-import: nothing is released, and the console says why.
    [[ $code == 0 ]] || fail "$how: exit code $code, want 0"
    [[ -e FBB/mail/M1.H7P && -e $finished/A.ZIP ]] || fail "$how: a file went"
    [[ ! -s FBB/mail.in ]] || fail "$how: imported '$(cat -v FBB/mail.in)'"
    grep -q '^\*\*\* Cannot write the standard output: error 101$' "$tree.err" ||
      fail "$how: console '$(cat -v "$tree.err")'"
  done
}

# The release marker that kivo writes is what the filter lets pass: the
# released text with a listed word passes, the same text without its first
# line does not.
case_released_message_passes_the_filter() {
  local -a cfg=()
  cfg[1]=4 cfg[2]=5 cfg[3]=6 cfg[4]=7 cfg[5]=8 cfg[6]=9 cfg[10]=N0BBS
  local n
  mkdir -p FBB
  for ((n = 1; n <= 34; n++)); do printf '%s\r\n' "${cfg[n]:-}"; done >FBB/TELVANIX.CFG
  printf 'CASINO\r\n' >FBB/TELVANIX.WRD
  finished_files A.ZIP
  held M1.H7P 1_N0CALL A.ZIP 'Big win at the Casino tonight!\r\n'
  step 0 8 Y
  expect_code 3
  # The message text: what stands between the title line and "/EX".
  awk 'NR > 2 && !/^\/EX\r$/' FBB/mail.in >FBB/mail/released.mes
  grep -q '^R:[0-9]\{6\}/[0-9]\{4\}Z @:KIVO \[' FBB/mail/released.mes ||
    fail "text: '$(cat -v FBB/mail/released.mes)'"
  run "$telvanix" '\FBB\mail\released.mes' B N0CALL ALL 0
  expect_code 0
  tail -n +2 FBB/mail/released.mes >FBB/mail/unmarked.mes
  run "$telvanix" '\FBB\mail\unmarked.mes' B N0CALL ALL 0
  expect_code 4
}

run_cases
