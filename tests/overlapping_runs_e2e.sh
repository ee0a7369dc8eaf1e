#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs that overlap on one hold area, as a busy host starts them: CRON.SYS
# starting tansik again while a decode still runs, two sysops releasing the
# same file, the age pass while a release is under way. Over many trials no
# part is lost or doubled and no message is imported twice or lost.
# Usage: overlapping_runs_e2e.sh PATH_TO_TANSIK PATH_TO_KIVO PATH_TO_DECODER
set -u
export LC_ALL=C
tansik=$(realpath "$1")
kivo=$(realpath "$2")
stand_in=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"

export FBB='\FBB\'
export FBBCONF=/no-fbb.conf
readonly trials=15 messages=12
readonly finished=FBB/mail/7plus/finished

# A decoder that takes its time, as a real one does on a large file, then
# does what the stand-in does.
slow_decoder() {
  mkdir -p BIN
  printf '#!/bin/sh\nsleep 0.3\nexec "%s" "$@"\n' "$stand_in" >BIN/7PLUS.EXE
  chmod +x BIN/7PLUS.EXE
}

# Held messages M1..M12, each carrying part 2 of a file of its own, and one
# first part that the decoder assembles.
held_messages() {
  mkdir -p FBB/mail
  local i
  for ((i = 1; i <= messages; i++)); do
    printf ' go_7+. 002 of 002 F%d.ZIP 0000100 1234 (7PLUS v2.1)\r\npart of %d\r\n' \
      "$i" "$i" >"m$i.text"
    held_file "FBB/mail/M$i.hld" B N WW N0CALL ALL "B$i" "File $i" "m$i.text"
  done
  printf ' go_7+. 001 of 001 ONE.ZIP 0000100 1234 (7PLUS v2.1)\r\none\r\n' >one.text
  held_file FBB/mail/ONE.hld B N WW N0CALL ALL B0 One one.text
}

# Starts COUNT tansik runs at once and waits for them, each bounded; their
# exit codes and console lines go to tansik.N.code and tansik.N.err.
tansik_runs() {
  local n
  for ((n = 1; n <= $1; n++)); do
    (
      DOSROOT="$tree" STAND_IN_OUTPUT=ZIP timeout 60 "$tansik" '\BIN\7PLUS.EXE' 30 \
        >/dev/null 2>"tansik.$n.err"
      echo $? >"tansik.$n.code"
    ) &
  done
  wait
}

# Every part copied once: each part file holds its part whole and once,
# every held message is taken, the file of the first part assembled.
expect_each_part_once() {
  local i copies
  for ((i = 1; i <= messages; i++)); do
    [[ -e FBB/mail/M$i.H7P ]] || fail "$1: M$i not taken"
    copies=$(grep -c "part of $i"$'\r' "FBB/mail/7plus/F$i.P02" 2>/dev/null)
    [[ $copies == 1 ]] || fail "$1: part of M$i copied ${copies:-0} times"
  done
  [[ -e $finished/ONE.ZIP ]] || fail "$1: ONE.ZIP not assembled"
  [[ -z $(ls FBB/mail | grep -i '\.hld$') ]] || fail "$1: held messages left: $(ls FBB/mail)"
}

tansik_trials() {
  local lanes=$1 trial n
  for ((trial = 1; trial <= trials; trial++)); do
    find . -mindepth 1 -delete
    slow_decoder
    held_messages
    tansik_runs "$lanes"
    for ((n = 1; n <= lanes; n++)); do
      [[ $(cat "tansik.$n.code") == 0 ]] ||
        fail "trial $trial, run $n: exit code $(cat "tansik.$n.code"): $(cat "tansik.$n.err")"
    done
    expect_each_part_once "trial $trial, $lanes runs"
  done
}

case_two_tansik_runs_at_once() {
  tansik_trials 2
}

case_four_tansik_runs_at_once() {
  tansik_trials 4
}

# A taken held message NAME with BID, carrying FILE.
taken() {
  printf ' go_7+. 001 of 001 %s 0000100 1234 (7PLUS v2.1)\r\nxyz\r\n' "$3" >"$1.text"
  held_file "FBB/mail/$1.H7P" B N WW N0CALL ALL "$2" "Files $3" "$1.text"
}

release_setup() {
  mkdir -p "$finished"
  printf 'file' >"$finished/PROG.ZIP"
  taken H1 B1 PROG.ZIP
  taken H2 B2 PROG.ZIP
}

# The BIDs in the import file, one line each, in order.
imported() {
  [[ -e FBB/mail.in ]] || return 0
  grep -a '^SB ' FBB/mail.in | sed 's/.*\$//; s/\r$//'
}

# Starts a kivo release step at level 0 (answer Y) in the background; its
# standard output goes to kivo.N.out.
kivo_release() {
  (
    DOSROOT="$tree" timeout 60 "$kivo" N0CALL-0 0 8 0 $'Y\r' >"kivo.$1.out" 2>&1
    echo $? >"kivo.$1.code"
  ) &
}

# Two sysops answer Y for the same file at the same moment: each held
# message is imported once, by one of the steps; the other finds the file
# gone.
case_two_sysops_release_the_same_file() {
  local trial
  for ((trial = 1; trial <= trials * 2; trial++)); do
    find . -mindepth 1 -delete
    release_setup
    kivo_release 1
    kivo_release 2
    wait
    [[ $(imported | sort | tr '\n' ' ') == "B1 B2 " ]] ||
      fail "trial $trial: imported '$(imported | tr '\n' ' ')'; $(cat kivo.1.out kivo.2.out)"
    [[ ! -e FBB/mail/H1.H7P && ! -e FBB/mail/H2.H7P ]] || fail "trial $trial: a held message stayed"
    grep -q 'No files to release!' kivo.1.out kivo.2.out ||
      fail "trial $trial: neither step found the file gone: $(cat kivo.1.out kivo.2.out)"
  done
}

# The age pass erases old taken messages while a release of them runs: each
# message is either released (imported and gone) or erased before the
# release looked; a release never takes back an import because the held
# copy vanished under it.
case_age_pass_during_a_release() {
  local trial bids
  for ((trial = 1; trial <= trials * 2; trial++)); do
    find . -mindepth 1 -delete
    release_setup
    touch -d '60 days ago' FBB/mail/H1.H7P FBB/mail/H2.H7P
    slow_decoder
    kivo_release 1
    (DOSROOT="$tree" timeout 60 "$tansik" '\BIN\7PLUS.EXE' 30 >/dev/null 2>tansik.err) &
    wait
    [[ ! -e FBB/mail/H1.H7P && ! -e FBB/mail/H2.H7P ]] || fail "trial $trial: a held message stayed"
    ! grep -q 'Cannot' kivo.1.out || fail "trial $trial: $(cat kivo.1.out)"
    bids=$(imported | sort | tr '\n' ' ')
    [[ $bids == "B1 B2 " || -z $bids ]] || fail "trial $trial: imported '$bids'"
  done
}

run_cases
