#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fault cases of the release command: a read-only place, a full disk, files
# that vanish or are cut short between two steps, and a release killed at
# each file operation and then run again. In every case the step ends with
# one clear line, the import file holds whole messages only, and no held
# message is deleted before its re-import is in the import file.
# Usage: kivo_fault_e2e.sh PATH_TO_KIVO PATH_TO_KILL_POINT_LIBRARY
set -u
export LC_ALL=C
kivo=$(realpath "$1")
kill_point=$(realpath "$2")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/fault_lib.sh"

export FBB='\FBB\'
readonly finished=FBB/mail/7plus/finished
readonly earlier='SP SYSOP < K1AAA\r\nEarlier\r\nwaiting\r\n/EX\r\n'

# held NAME BID FILE: a taken held message whose start line names FILE.
held() {
  printf ' go_7+. 001 of 001 %s 0000100 1234 (7PLUS v2.1)\r\nxyz\r\n stop_7+.\r\n' \
    "$3" >"$1.text"
  held_file "FBB/mail/$1.H7P" B N WW N0CALL ALL "$2" "Files $3" "$1.text"
  cp "FBB/mail/$1.H7P" "$1.held"
}

# Two held messages carry PROG.ZIP, a third OTHER.ZIP; a message waits in the
# import file.
release_setup() {
  mkdir -p "$finished"
  before=$earlier
  printf 'file' >"$finished/PROG.ZIP"
  held H1 B1 PROG.ZIP
  held H2 B2 PROG.ZIP
  held H3 B3 OTHER.ZIP
  lay FBB/mail.in "$earlier"
}

readonly release=(N0CALL-0 0 8 0 $'Y\r')
# The release of the file at level 0, as the BBS starts the step.
release_step() {
  run "$kivo" "${release[@]}"
}

# The import file is what it held before the step ($before) followed by
# whole messages only; prints the BID of each message after that.
imported_bids() {
  local size
  size=$(printf "$before" | wc -c)
  [[ -e FBB/mail.in ]] || return 0
  cmp -s <(head -c "$size" FBB/mail.in) <(printf "$before") ||
    fail "$1: the earlier message changed"
  tail -c +"$((size + 1))" FBB/mail.in |
    awk -v what="$1" '
      !/\r$/ { bad = "a line without CR LF: " $0 }
      { sub(/\r$/, "") }
      !inside && !/^S/ { bad = "no header line: " $0 }
      !inside { inside = 1; n = split($0, w, "$"); print w[n]; next }
      /^\/EX$/ { inside = 0 }
      END {
        if (inside) bad = "a message without its end"
        if (bad != "") { print what ": " bad > "/dev/stderr"; exit 1 }
      }' || fail "$1: import file '$(cat -v FBB/mail.in)'"
}

# Each held message carrying PROG.ZIP is still there with its bytes (those of
# its copy NAME.held), or its re-import is in the import file; H3 is never
# touched.
expect_nothing_lost() {
  local bids name bid
  bids=$(imported_bids "$1") || exit 1
  for name in H1 H2; do
    bid=B${name#H}
    [[ -e $name.held ]] || continue
    if [[ -e FBB/mail/$name.H7P ]]; then
      cmp -s "FBB/mail/$name.H7P" "$name.held" || fail "$1: $name changed"
    else
      grep -qx "$bid" <<<"$bids" || fail "$1: $name deleted, not imported"
    fi
  done
  cmp -s FBB/mail/H3.H7P H3.held || fail "$1: H3 changed or gone"
}

# One clear line and exit code 0; nothing released.
expect_failure_line() {
  [[ $code == 0 ]] || fail "$2: exit code $code"
  [[ $out == "$1"$'\r' ]] || fail "$2: standard output '$(cat -v <<<"$out")'"
  expect_file FBB/mail.in "$before"
  expect_nothing_lost "$2"
  [[ -e FBB/mail/H1.H7P && -e FBB/mail/H2.H7P ]] || fail "$2: a held message went"
}

case_whole_release() {
  release_setup
  release_step
  expect_code 3
  [[ $out == *"PG KIVO"* ]] || fail "standard output '$out'"
  expect_nothing_lost "release"
  expect_missing FBB/mail/H1.H7P
  expect_missing FBB/mail/H2.H7P
  expect_missing "$finished/PROG.ZIP"
}

# Columns: what | the change after the setup | the line of the step.
case_read_only_places_stop_the_step_with_a_line() {
  local what change line
  while IFS='|' read -r what change line; do
    find . -mindepth 1 -delete
    release_setup
    eval "$change"
    release_step
    expect_failure_line "$line" "$what"
    expect_file "$finished/PROG.ZIP" 'file'
    chmod -R u+w .
  done <<'ROWS'
read-only import file|chmod a-w FBB/mail.in|*** Cannot open \FBB\mail.in: error 5
read-only finished file|chmod a-w FBB/mail/7plus/finished/PROG.ZIP|*** Cannot delete PROG.ZIP: error 5
ROWS
}

# A read-only mount (as root) or a read-only directory stops the step before
# anything is imported: the finished file below it could not be deleted.
case_read_only_mail_directory_keeps_the_held_messages() {
  release_setup
  read_only_dir FBB/mail || { skip "no read-only directory here"; return 0; }
  release_step
  if ((EUID == 0)); then
    # A read-only mount, the part store with it: no lock file can be made.
    expect_failure_line "*** Cannot lock \\FBB\\mail\\7plus\\HOLD.LCK: error 150" "read-only mail"
  else
    # The part store below stays writable: the checks stop the step.
    expect_failure_line "*** Cannot delete H1.H7P: error 5" "read-only mail"
  fi
}

# What a release needs is checked before the first message is imported: one
# file that cannot be deleted or read stops the step with its line, and
# nothing is imported or deleted. Run as an ordinary user, whom permissions
# stop. Columns: what | the change after the setup | the line of the step.
case_checks_before_the_first_import() {
  local what change line
  while IFS='|' read -r what change line; do
    find . -mindepth 1 -delete
    release_setup
    eval "$change"
    run_unprivileged "$kivo" "${release[@]}" ||
      { skip "$what: no unprivileged user"; return 0; }
    # The files are compared as the user the test runs as, who needs to
    # read them again: an ordinary user cannot read what the row made
    # unreadable, where root can.
    chmod -R u+rw .
    expect_failure_line "$line" "$what"
    expect_file "$finished/PROG.ZIP" 'file'
  done <<'ROWS'
read-only finished directory|chmod a-w FBB/mail/7plus/finished|*** Cannot delete PROG.ZIP: error 5
second carrying message unreadable|chmod a-r FBB/mail/H2.H7P|*** Cannot read H2.H7P: error 5
read-only mail directory|chmod a-w FBB/mail|*** Cannot delete H1.H7P: error 5
a held message that links elsewhere|printf ' go_7+. 001 of 001 PROG.ZIP\r\nsecret\r\n' >outside; ln -s ../../outside FBB/mail/LEAK.H7P|*** Cannot read LEAK.H7P: error 5
ROWS
}

# A held copy that cannot be deleted after its import all the same (an
# immutable file passes every check): its import is taken back, and the
# step still ends with exit code 3, so that the BBS runs the "FI" line of
# the message imported before it. The next release imports nothing twice.
case_held_copy_that_cannot_go_is_taken_back() {
  release_setup
  chattr +i FBB/mail/H2.H7P 2>/dev/null ||
    { skip "no immutable files here"; return 0; }
  trap 'chattr -i "$tree/FBB/mail/H2.H7P"' EXIT
  release_step
  expect_code 3
  # Each "FI" line goes out before its held copy is deleted, so B2's is
  # there although its import was taken back: the BBS then forgets a BID
  # that nothing carries, which changes nothing.
  [[ $out == $'FI B1 -\r\nFI B2 -\r\nPG KIVO\r' ]] ||
    fail "standard output '$(cat -v <<<"$out")'"
  [[ $(imported_bids first) == B1 ]] || fail "imported $(imported_bids first)"
  expect_file "$finished/PROG.ZIP" 'file'
  cmp -s FBB/mail/H2.H7P H2.held || fail "H2 changed"
  before=$(cat -v FBB/mail.in | sed 's/\^M/\\r/g; s/$/\\n/' | tr -d '\n')
  release_step
  expect_code 0
  [[ $out == $'FI B2 -\r\n*** Cannot delete H2.H7P: error 5\r' ]] ||
    fail "second step: '$(cat -v <<<"$out")'"
  [[ $(imported_bids second) == "" ]] || fail "imported again"
}

case_full_disk_imports_nothing() {
  small_fs 64k FBB || { skip "no small file system here"; return 0; }
  release_setup
  # The waiting message leaves 12 bytes of its last block free.
  before="SP SYSOP < K1AAA\r\nEarlier\r\n$(printf '%4050s')\r\n/EX\r\n"
  lay FBB/mail.in "$before"
  fill_fs FBB
  release_step
  expect_failure_line '*** Cannot write \FBB\mail.in: error 101' "full disk"
  expect_file "$finished/PROG.ZIP" 'file'
}

# Between the question and the answer a file vanishes or is cut short.
# Columns: what | the change after the setup | exit code | held messages
# left | the BIDs imported.
case_files_vanish_or_are_cut_short_between_steps() {
  local what change want left bids
  while IFS='|' read -r what change want left bids; do
    find . -mindepth 1 -delete
    release_setup
    eval "$change"
    release_step
    [[ $code == "$want" ]] || fail "$what: exit code $code, out '$out'"
    [[ $(cd FBB/mail && ls ./*.H7P | tr -d './\n') == "$left" ]] ||
      fail "$what: held left $(ls FBB/mail)"
    [[ $(imported_bids "$what" | sort | tr -d '\n') == "$bids" ]] ||
      fail "$what: imported $(imported_bids "$what" | tr '\n' ' ')"
    expect_nothing_lost "$what"
  done <<'ROWS'
finished file gone|rm FBB/mail/7plus/finished/PROG.ZIP|0|H1H7PH2H7PH3H7P|
held message gone|rm FBB/mail/H1.H7P H1.held|3|H3H7P|B2
held message cut in its header|truncate -s 100 FBB/mail/H1.H7P H1.held|3|H1H7PH3H7P|B2
held message cut in its start line|truncate -s 280 FBB/mail/H1.H7P H1.held|3|H1H7PH3H7P|B2
held message cut after its start line|truncate -s 320 FBB/mail/H1.H7P H1.held|3|H3H7P|B1B2
import file gone|rm FBB/mail.in; before=|3|H3H7P|B1B2
import file cut to nothing|truncate -s 0 FBB/mail.in; before=|3|H3H7P|B1B2
ROWS
}

# A held message far longer than the memory a step may take is released
# whole: the re-import goes in pieces of bounded size.
case_long_message_in_bounded_memory() {
  sanitized "$kivo" && { skip "a sanitized build needs more memory"; return 0; }
  emulated && { skip "under the emulator the limit would bound qemu's own memory"; return 0; }
  release_setup
  rm FBB/mail/H1.H7P FBB/mail/H2.H7P H1.held H2.held
  long_text big.text 1600000 ' go_7+. 001 of 001 PROG.ZIP 0000100 1234 (7PLUS v2.1)'
  held_file FBB/mail/BIG.H7P B N WW N0CALL ALL BIG Big big.text
  (ulimit -d 49152 && release_step && expect_code 3) ||
    fail "standard output '$(cat -v <<<"${out:-}")'"
  [[ $(imported_bids "long message") == BIG ]] || fail "not imported"
  # The text, each line with CR LF, and the end mark close the import file.
  local size=$(($(wc -c <big.text) + $(wc -l <big.text) - 1 + 5))
  cmp -s <(tail -c "$size" FBB/mail.in) \
    <(tr -d '\r' <big.text | sed 's/$/\r/'; printf '/EX\r\n') ||
    fail "the text did not reach mail.in whole"
  expect_missing FBB/mail/BIG.H7P
}

# A kill loses no held message and leaves no part of a message in the import
# file. The next release takes the held messages that are left; one taken in
# the killed run may be imported a second time, never not at all.
release_check() {
  expect_nothing_lost "killed before $1 $2"
  release_step
  expect_nothing_lost "killed before $1 $2, then released"
  expect_missing FBB/mail/H1.H7P
  expect_missing FBB/mail/H2.H7P
}
case_killed_at_each_step() {
  each_kill_point release_setup release_check "$kivo" "${release[@]}"
}

# A re-import of several 64 KB pieces killed between two of them: the next
# step cuts the import file back to where the torn copy began before it
# appends, so the import file holds the whole message once or twice (killed
# after it was written), never a torn one with the next glued to it.
long_release_setup() {
  mkdir -p "$finished"
  before=$earlier
  printf 'file' >"$finished/PROG.ZIP"
  long_text long.text 4000 ' go_7+. 001 of 001 PROG.ZIP 0000100 1234 (7PLUS v2.1)'
  held_file FBB/mail/LONG.H7P B N WW N0CALL ALL LONG Long long.text
  lay FBB/mail.in "$earlier"
}
case_kill_between_pieces_leaves_no_torn_copy() {
  long_release_setup
  release_step
  local whole=$(($(stat -c %s FBB/mail.in) - $(printf "$before" | wc -c)))
  local n kills=0 grown
  for ((n = 1; n <= 8; n++)); do
    find . -mindepth 1 -delete
    long_release_setup
    killed_run write "$n" "$kivo" "${release[@]}"
    ((code == 137)) || break
    kills=$((kills + 1))
    release_step
    grown=$(($(stat -c %s FBB/mail.in) - $(printf "$before" | wc -c)))
    ((grown == whole || grown == 2 * whole)) ||
      fail "killed before write $n: the import file grew by $grown, one copy is $whole"
    [[ $(imported_bids "killed before write $n" | sort -u) == LONG ]] ||
      fail "killed before write $n: not imported whole"
    expect_missing FBB/mail/LONG.H7P
    [[ ! -e FBB/mail.in.CUT ]] || fail "killed before write $n: the note stayed"
  done
  ((kills >= 3)) || fail "only $kills runs killed"
}

run_cases
