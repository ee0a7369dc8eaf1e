#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sysop's first commands: --help, -h, --version and an option a program
# does not know, for each of the four programs, on a live BBS tree where a
# real run would change something (no configuration: the filter would
# alarm the sysop; a queue waiting: gestola would move it; held messages:
# tansik would take them). Each answers on standard output (help, version)
# or on the console (an unknown option, with exit code 64) and leaves the
# tree as it was, byte for byte and time for time.
# Usage: options_e2e.sh TELVANIX TANSIK KIVO GESTOLA
set -u
telvanix=$(realpath "$1")
tansik=$(realpath "$2")
kivo=$(realpath "$3")
gestola=$(realpath "$4")
source "$(dirname "$0")/e2e_lib.sh"
export FBB='\FBB\'

live_tree() {
  mkdir -p FBB/mail/7plus/finished
  lay FBB/mail/M.MES 'Hello\r\n'
  printf ' go_7+. 001 of 001 A.ZIP\r\nx\r\n' >a.text
  held_file FBB/mail/A.hld B N WW N0CALL ALL B1 A a.text
  lay FBB/mail/7plus/finished/B.ZIP 'b'
  lay GESTOLA.CFG 'OUT.TXT\r\n'
  lay OUT.001 'queued\r\n'
  # Every file a little in the past, so that a rewrite shows in its time.
  find . -exec touch -d '1 hour ago' {} +
}

# Every entry below the tree: name, bytes and modification time.
snapshot() {
  find . -path ./snap -prune -o -print0 | sort -z |
    xargs -0 stat -c '%n %s %Y %a' && find . -type f ! -name snap -print0 |
    sort -z | xargs -0 md5sum
}

case_help_version_and_unknown_options_touch_nothing() {
  live_tree
  local before program name arg
  before=$(snapshot)
  for program in "$telvanix" "$tansik" "$kivo" "$gestola"; do
    name=${program##*/}
    for arg in --help -h; do
      run "$program" "$arg"
      expect_code 0
      [[ $out == "usage: $name "* && -z $err ]] || fail "$name $arg: out '$out', err '$err'"
    done
    run "$program" --version
    expect_code 0
    [[ $out == "$name "*" (FBB mail guard "*")" && -z $err ]] ||
      fail "$name --version: out '$out', err '$err'"
    for arg in --bogus -x --HELP; do
      run "$program" "$arg" B K1AAA ALL 0
      expect_code 64
      [[ -z $out && $err == "usage: $name "* ]] || fail "$name $arg: out '$out', err '$err'"
    done
    [[ $(snapshot) == "$before" ]] || fail "$name changed the tree"
  done
}

# Only the first argument is looked at for an option, and the BBS never
# gives one that begins with "-": a record number -1, a callsign or a file
# with a dash inside is the program's ordinary work.
case_arguments_of_the_bbs_are_no_options() {
  live_tree
  run "$telvanix" '\FBB\mail\M.MES' B K1-AA ALL -1
  expect_code 3 # no configuration: the alarm
  grep -q 'FATAL ERROR' FBB/mail.in || fail "no alarm: the run was not made"
  run "$gestola"
  expect_code 0
  [[ -e OUT.TXT ]] || fail "gestola did not feed OUT.TXT"
}

run_cases
