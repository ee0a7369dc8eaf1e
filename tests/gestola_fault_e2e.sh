#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fault cases of the queue feeder: a read-only queue, files that vanish or
# are cut short between runs, a run killed at each rename and run again. No
# queued text is ever lost or doubled.
# Usage: gestola_fault_e2e.sh PATH_TO_GESTOLA PATH_TO_KILL_POINT_LIBRARY
set -u
gestola=$(realpath "$1")
kill_point=$(realpath "$2")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/fault_lib.sh"

queue_setup() {
  mkdir -p Q
  lay GESTOLA.CFG 'Q\\OUT.TXT\r\n'
  lay Q/OUT.001 one
  lay Q/OUT.002 two
  lay Q/OUT.003 three
}

# Every queued text is in exactly one file of the queue (or among those
# taken from it, in taken/), and the queue holds nothing else.
expect_queue_whole() {
  local texts
  texts=$(for f in Q/* taken/*; do [[ -f $f ]] && cat "$f" && echo; done |
    sort | tr '\n' ' ')
  [[ $texts == "one three two " ]] ||
    fail "$1: the queue holds '$texts' ($(ls Q | tr '\n' ' '))"
}

case_read_only_queue_loses_nothing() {
  queue_setup
  read_only_dir Q || { skip "no read-only directory here"; return 0; }
  run "$gestola"
  expect_code 0
  expect_queue_whole "read-only queue"
  expect_missing Q/OUT.TXT
}

# A read-only generation moves like any other, as DOS renames one.
case_read_only_generation_moves() {
  queue_setup
  chmod a-w Q/OUT.002
  run "$gestola"
  expect_code 0
  expect_file Q/OUT.TXT one
  expect_file Q/OUT.001 two
  expect_queue_whole "read-only generation"
}

# Columns: what | the change after the setup | exit code | file | its text.
case_files_vanish_or_are_cut_short_between_runs() {
  local what change want file text
  while IFS='|' read -r what change want file text; do
    find . -mindepth 1 -delete
    queue_setup
    eval "$change"
    run "$gestola"
    [[ $code == "$want" ]] || fail "$what: exit code $code, want $want"
    cmp -s "$file" <(printf '%s' "$text") ||
      fail "$what: $file holds '$(cat "$file" 2>&1)'"
  done <<'ROWS'
configuration gone|rm GESTOLA.CFG|1|Q/OUT.001|one
configuration cut to nothing|truncate -s 0 GESTOLA.CFG|1|Q/OUT.001|one
configuration cut in the name|truncate -s 7 GESTOLA.CFG|0|Q/OUT.T|one
first generation gone|rm Q/OUT.001|0|Q/OUT.TXT|two
generation cut to nothing|truncate -s 0 Q/OUT.001|0|Q/OUT.TXT|
ROWS
}

# A kill loses or doubles no queued text. The next runs, each after the
# watched file was taken, feed every text in its order: a gap that a kill
# between two moves leaves in the numbering is closed by the next run.
queue_check() {
  expect_queue_whole "killed before $1 $2"
  local fed= n
  mkdir -p taken
  for n in 1 2 3; do
    [[ -e Q/OUT.TXT ]] || run "$gestola"
    [[ -e Q/OUT.TXT ]] || break
    fed+="$(cat Q/OUT.TXT) "
    mv Q/OUT.TXT "taken/$n"
  done
  [[ $fed == "one two three " ]] ||
    fail "killed before $1 $2: fed '$fed'"
  expect_queue_whole "killed before $1 $2, then fed '$fed'"
}
case_killed_at_each_step() {
  each_kill_point queue_setup queue_check "$gestola"
}

run_cases
