#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fault cases of the 7plus hold processor: a read-only place, a full disk,
# held messages that vanish or are cut short between runs, and runs killed
# at each file operation and then run again. In every case each held message
# stays with its bytes, under its own name or the processed one, and a part
# file holds whole parts only.
# Usage: tansik_fault_e2e.sh PATH_TO_TANSIK PATH_TO_STAND_IN_DECODER
#        PATH_TO_KILL_POINT_LIBRARY
set -u
tansik=$(realpath "$1")
stand_in=$(realpath "$2")
kill_point=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/fault_lib.sh"

export FBB='\FBB\' STAND_IN_EXIT='*=0' STAND_IN_OUTPUT=ZIP
readonly decoder='\BIN\7PLUS.EXE'
readonly part1=' go_7+. 001 of 002 PROG.ZIP 0001234 1A2B (7PLUS v2.1)\r\nfirst half\r\n'
readonly part2=' go_7+. 002 of 002 PROG.ZIP 0001234 1A2B (7PLUS v2.1)\r\nsecond half\r\n stop_7+.\r\n'
readonly notes=' go_text. NOTES.TXT\r\nsome notes\r\n'

# Two parts of one file and a text part, each in a held message of its own;
# the stand-in decoder in place of 7PLUS.EXE.
hold_setup() {
  mkdir -p BIN FBB/mail
  cp "$stand_in" BIN/7PLUS.EXE
  local name body
  for name in A1 B2 C3; do
    case $name in
      A1) body="Here it is:\r\n$part1" ;;
      B2) body=$part2 ;;
      C3) body=$notes ;;
    esac
    printf "$body" >"$name.text"
    held_file "FBB/mail/$name.hld" B N WW N0CALL ALL "${name}_BID" \
      "Title $name" "$name.text"
    cp "FBB/mail/$name.hld" "$name.held"
  done
}

# The held message NAME is there once, as .hld or .H7P, with its bytes.
expect_held_kept() {
  local name=$1 what=$2 found=()
  [[ -e FBB/mail/$name.hld ]] && found+=("FBB/mail/$name.hld")
  [[ -e FBB/mail/$name.H7P ]] && found+=("FBB/mail/$name.H7P")
  ((${#found[@]} == 1)) || fail "$what: $name is there ${#found[@]} times"
  cmp -s "${found[0]}" "$name.held" || fail "$what: ${found[0]} changed"
}

# The part file is absent, empty or holds the part one or more times, whole:
# a run stopped after the part was written and before the message was
# renamed copies it again when it is run again.
expect_whole_part() {
  local file=$1 part=$2 what=$3 copies=''
  [[ -s $file ]] || return 0
  for _ in 1 2 3; do
    copies+=$part
    cmp -s "$file" <(printf "$copies") && return 0
  done
  fail "$what: $file holds '$(cat -v "$file")'"
}

expect_parts_whole() {
  expect_whole_part FBB/mail/7plus/PROG.P01 "$part1" "$1"
  expect_whole_part FBB/mail/7plus/PROG.P02 "$part2" "$1"
  expect_whole_part FBB/mail/7plus/NOTES.TXT "$notes" "$1"
}

expect_all_kept() {
  local name
  for name in A1 B2 C3; do expect_held_kept "$name" "$1"; done
  expect_parts_whole "$1"
}

run_tansik() {
  run "$tansik" "$decoder" 30
}

case_read_only_mail_directory_renames_nothing() {
  hold_setup
  mkdir -p FBB/mail/7plus/finished
  read_only_dir FBB/mail || { skip "no read-only directory here"; return 0; }
  run_tansik
  if ((EUID == 0)); then
    # A read-only mount: not even the hold area's lock file can be made
    # below it, so the run says so and changes nothing.
    expect_code 0
    [[ $err == *"Cannot lock the hold area"*"HOLD.LCK): error "* ]] ||
      fail "console: '$err'"
  elif [[ $err == *"Runtime error"* ]]; then
    # The part store below stays writable: no message can be renamed, and
    # a rename tried all the same ends the run with its error.
    ((code != 0)) || fail "exit code 0 after a run-time error"
  else
    [[ $err == *"the message waits"* ]] || fail "console: '$err'"
  fi
  expect_all_kept "read-only mail"
  expect_missing FBB/mail/A1.H7P
}

# The part store cannot be written: neither the hold area's lock file nor
# any part file can be made, so the run says so and each held message keeps
# its name, to be collected by a later run.
case_read_only_part_store_keeps_the_messages() {
  hold_setup
  mkdir -p FBB/mail/7plus/finished
  read_only_dir FBB/mail/7plus || { skip "no read-only directory here"; return 0; }
  run_tansik
  expect_code 0
  expect_all_kept "read-only part store"
  expect_missing FBB/mail/7plus/PROG.P02
  local name
  for name in A1 B2 C3; do expect_missing "FBB/mail/$name.H7P"; done
  [[ $err == *"Cannot lock the hold area"* ]] || fail "console: '$err'"
}

case_read_only_held_message_is_processed() {
  hold_setup
  chmod a-w FBB/mail/B2.hld
  run_tansik
  expect_code 0
  expect_all_kept "read-only held message"
  expect_file FBB/mail/7plus/PROG.P02 "$part2"
  expect_file FBB/mail/7plus/finished/PROG.ZIP "$part1"
}

# A part that does not fit is not left in part: the part file keeps what it
# held, the message its .hld name, and the next run copies the part whole.
case_full_disk_leaves_no_half_part() {
  small_fs 64k FBB/mail || { skip "no small file system here"; return 0; }
  mkdir -p FBB/mail/7plus/finished
  local line='0123456789 0123456789 0123456789 0123456789 0123456789\r\n' i
  {
    printf ' go_text. BIG.TXT\r\n'
    for ((i = 0; i < 300; i++)); do printf "$line"; done
  } >big.text
  held_file FBB/mail/BIG.hld B N WW N0CALL ALL BIG_BID Big big.text
  cp FBB/mail/BIG.hld BIG.held
  lay FBB/mail/7plus/BIG.TXT 'earlier part\r\n'
  fill_fs FBB/mail
  run_tansik
  [[ $err == *"Cannot write the part file \FBB\mail\7plus\BIG.TXT: error 101; the message waits"* ]] ||
    fail "console: $(tail -c 300 <<<"$err")"
  ((code == 0)) || fail "exit code $code"
  cmp -s FBB/mail/BIG.hld BIG.held || fail "BIG.hld changed or gone"
  expect_file FBB/mail/7plus/BIG.TXT 'earlier part\r\n'
  rm FBB/mail/filler
  run_tansik
  expect_code 0
  cmp -s FBB/mail/BIG.H7P BIG.held || fail "BIG.H7P changed or gone"
  cmp -s FBB/mail/7plus/BIG.TXT <(printf 'earlier part\r\n'; cat big.text) ||
    fail "BIG.TXT does not hold both parts whole"
}

# Between two runs a held message vanishes or is cut short; the run takes
# what is there, and the messages around it are taken whole. Columns: what |
# the change after the setup | the message | its name afterwards (one with
# no start line left is the sysop's and keeps it) | bytes of it kept | its
# part file | the part file's bytes (printf escapes), - when there is none.
case_held_messages_vanish_or_are_cut_short_between_runs() {
  local what change name as kept file bytes
  while IFS='|' read -r what change name as kept file bytes; do
    find . -mindepth 1 -delete
    hold_setup
    eval "$change"
    run_tansik
    [[ $code == 0 ]] || fail "$what: exit code $code, console '$err'"
    cmp -s "FBB/mail/$name.$as" <(head -c "$kept" "$name.held") ||
      fail "$what: $name.$as holds '$(cat -v "FBB/mail/$name.$as")'"
    if [[ $bytes == - ]]; then
      expect_missing "FBB/mail/7plus/$file"
    else
      expect_file "FBB/mail/7plus/$file" "$bytes"
    fi
    expect_held_kept C3 "$what"
  done <<'ROWS'
message gone|rm FBB/mail/A1.hld|B2|H7P|999|PROG.P01|-
message cut to nothing|truncate -s 0 FBB/mail/A1.hld|A1|hld|0|PROG.P01|-
message cut in its header|truncate -s 100 FBB/mail/B2.hld|B2|hld|100|PROG.P02|-
message cut in its part|truncate -s 300 FBB/mail/B2.hld|B2|H7P|300|PROG.P02| go_7+. 002 of 002 PROG.ZIP 0001234 1A2B (7P\r\n
ROWS
}

# Nothing is read or written through a link: a part file that links to a
# file elsewhere is not appended to (nor cut at its Ctrl-Z), and a held
# message that links elsewhere is not read, moved or copied from. Each waits
# with one line; the other messages are taken.
case_links_are_refused() {
  hold_setup
  mkdir -p FBB/mail/7plus/finished OUT
  printf 'outside\r\n\032tail' >OUT/target
  cp OUT/target target.was
  ln -s ../../../OUT/target FBB/mail/7plus/PROG.P01
  printf ' go_text. SECRET.TXT\r\nsecret\r\n' >OUT/secret
  ln -s ../../OUT/secret FBB/mail/LEAK.hld
  run_tansik
  expect_code 0
  cmp -s OUT/target target.was || fail "the linked part file changed"
  [[ -L FBB/mail/LEAK.hld && ! -e FBB/mail/LEAK.H7P ]] ||
    fail "the linked held message was moved"
  expect_missing FBB/mail/7plus/SECRET.TXT
  [[ $err == *'Cannot open the part file \FBB\mail\7plus\PROG.P01: error 5; the message waits'* ]] ||
    fail "console: '$err'"
  [[ $err == *'Cannot read \FBB\mail\LEAK.hld: error 5; the message waits'* ]] ||
    fail "console: '$err'"
  expect_held_kept A1 "linked part file"
  cmp -s FBB/mail/B2.H7P B2.held || fail "B2 not taken"
  cmp -s FBB/mail/C3.H7P C3.held || fail "C3 not taken"
}

# A held message far longer than the memory a run may take is copied whole
# into its part file: the copy goes in pieces of bounded size.
case_long_message_in_bounded_memory() {
  sanitized "$tansik" && { skip "a sanitized build needs more memory"; return 0; }
  emulated && { skip "under the emulator the limit would bound qemu's own memory"; return 0; }
  mkdir -p FBB/mail/7plus/finished
  long_text big.text 1600000 ' go_text. BIG.TXT'
  held_file FBB/mail/BIG.hld B N WW N0CALL ALL BIG_BID Big big.text
  (ulimit -d 49152 && run_tansik && expect_code 0 &&
    [[ $err == 'BN ALL @ WW < N0CALL $BIG_BID'$'\n''Big' ]]) ||
    fail "console: $(head -c 300 <<<"${err:-}")"
  # Each LF line is written with CR LF.
  local want=$(($(wc -c <big.text) + $(wc -l <big.text) - 1))
  (($(wc -c <FBB/mail/7plus/BIG.TXT) == want)) || fail "BIG.TXT has $(wc -c <FBB/mail/7plus/BIG.TXT) bytes, want $want"
  [[ -e FBB/mail/BIG.H7P ]] || fail "BIG.hld not taken"
}

# A part of several 64 KB pieces killed between two of them: the next run
# cuts the part file back to where the torn copy began, so the part file
# holds the earlier part and the long one whole, never the next start line
# glued to a half line.
case_kill_between_pieces_leaves_no_torn_part() {
  local n kills=0 want
  for ((n = 1; n <= 8; n++)); do
    find . -mindepth 1 -delete
    mkdir -p FBB/mail/7plus/finished
    printf ' go_text. LONG.TXT\r\nfirst\r\n' >FBB/mail/7plus/LONG.TXT
    long_text long.text 4000 ' go_text. LONG.TXT'
    held_file FBB/mail/LONG.hld B N WW N0CALL ALL LONG_BID Long long.text
    killed_run write "$n" "$tansik" "$decoder" 30
    ((code == 137)) || break
    kills=$((kills + 1))
    run_tansik
    want=$((20 + 7 + $(wc -c <long.text) + $(wc -l <long.text) - 1))
    (($(wc -c <FBB/mail/7plus/LONG.TXT) == want)) ||
      fail "killed before write $n: LONG.TXT has $(wc -c <FBB/mail/7plus/LONG.TXT) bytes, want $want"
    [[ -e FBB/mail/LONG.H7P ]] || fail "killed before write $n: LONG.hld not taken"
    [[ ! -e FBB/mail/7plus/LONG.TXT.CUT ]] || fail "killed before write $n: the note stayed"
  done
  ((kills >= 3)) || fail "only $kills runs killed"
}

# A kill at any file operation loses no held message and leaves no half
# part; the run after it takes every message and assembles the file.
hold_check() {
  expect_all_kept "killed before $1 $2"
  run_tansik
  expect_code 0
  local name
  for name in A1 B2 C3; do
    cmp -s "FBB/mail/$name.H7P" "$name.held" ||
      fail "killed before $1 $2, then run: $name.H7P missing or changed"
  done
  expect_parts_whole "killed before $1 $2, then run"
  [[ -e FBB/mail/7plus/PROG.P02 ]] || fail "killed before $1 $2: PROG.P02 lost"
  [[ -e FBB/mail/7plus/NOTES.TXT ]] || fail "killed before $1 $2: NOTES.TXT lost"
  if [[ ! -e FBB/mail/7plus/PROG.P01 ]]; then
    [[ -s FBB/mail/7plus/finished/PROG.ZIP ]] ||
      fail "killed before $1 $2: PROG.P01 gone, not assembled"
    expect_whole_part FBB/mail/7plus/finished/PROG.ZIP "$part1" \
      "killed before $1 $2, then run"
  fi
}
case_killed_at_each_step() {
  each_kill_point hold_setup hold_check "$tansik" "$decoder" 30
}

run_cases
