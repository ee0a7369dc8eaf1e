#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fault cases of the message filter: what it leaves when a place is
# read-only, the disk is full, a file vanishes or is cut short between
# runs, or the run is killed at a chosen point and then run again. In every
# case the received message stays under its own name with its full text (or
# the complete rewritten one), the working copy goes, and an import message
# is appended whole or not at all.
# Usage: telvanix_fault_e2e.sh PATH_TO_TELVANIX PATH_TO_KILL_POINT_LIBRARY
#        PATH_TO_WRITE_FAULT_LIBRARY
set -u
telvanix=$(realpath "$1")
kill_point=$(realpath "$2")
write_fault=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/fault_lib.sh"
source "$(dirname "$0")/telvanix_lib.sh"
unset FBB

# Set to 1 once the rewrite writes a complete copy and puts it in place in
# one step, so that a kill at any point, or a working copy that cannot be
# erased, leaves the received or the complete rewritten message and no copy.
# Until then the two cases that need it say that they are skipped.
readonly safe_rewrite=1

readonly msg='\FBB\mail\M.MES'
readonly received='R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101\r\n\r\na line of text that is long enough to be broken by the rewrite at its last space before eighty\r\n73\r\n'
readonly rewritten='R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101\r\n\r\na line of text that is long enough to be broken by the rewrite at its last\r\nspace before eighty\r\n73\r\n'
readonly earlier='SP N0CALL < K1AAA\r\nEarlier\r\nwaiting\r\n/EX\r\n'

# Only the message under its own name is left in the mail directory.
expect_only_message() {
  [[ $(ls FBB/mail) == M.MES ]] || fail "mail holds: $(ls FBB/mail)"
}

expect_runtime_error() {
  expect_code "$1"
  [[ $err == *"Runtime error $(printf %03d "$1")"* ]] || fail "console: '$err'"
}

# The received message is put back whatever stops its rewrite.
case_read_only_mail_directory_stops_the_rewrite() {
  config FBB/TELVANIX.CFG 29=1
  lay FBB/mail/M.MES "$received"
  read_only_dir FBB/mail || { skip "no read-only directory here"; return 0; }
  run "$telvanix" "$msg" B K1AAA ALL 0
  ((code != 0)) || fail "exit code 0 though nothing could be written"
  [[ $err == *"Runtime error"* ]] || fail "console: '$err'"
  expect_file FBB/mail/M.MES "$received"
  expect_only_message
}

case_read_only_message_is_rewritten_or_kept() {
  if ((!safe_rewrite)); then
    skip "the working copy of a read-only message cannot be erased, so the" \
      "run ends with error 5 after the rewrite and leaves M.TEL; set" \
      "safe_rewrite=1 once the rewrite is put in place in one step"
    return 0
  fi
  config FBB/TELVANIX.CFG 29=1
  lay FBB/mail/M.MES "$received"
  chmod a-w FBB/mail/M.MES
  run "$telvanix" "$msg" B K1AAA ALL 0
  if ((code == 0)); then
    expect_file FBB/mail/M.MES "$rewritten"
  else
    [[ $err == *"Runtime error"* ]] || fail "exit code $code, console: '$err'"
    expect_file FBB/mail/M.MES "$received"
  fi
  expect_only_message
}

# The alarm about a missing configuration cannot be posted: the exit code
# still tells, and what waits in the import file stays as it was.
case_read_only_import_file_keeps_its_text() {
  lay FBB/mail/M.MES "$received"
  lay FBB/mail.in "$earlier"
  chmod a-w FBB/mail.in
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 3
  expect_file FBB/mail.in "$earlier"
}

case_full_disk_during_the_rewrite() {
  small_fs 64k FBB || { skip "no small file system here"; return 0; }
  config FBB/TELVANIX.CFG 29=1
  mkdir -p FBB/mail
  local line='0123456789 0123456789 0123456789 0123456789 0123456789 0123456789\r\n'
  local big
  big=$(for ((i = 0; i < 500; i++)); do printf '%s' "$line"; done)
  lay FBB/mail/M.MES "$big"
  fill_fs FBB
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_runtime_error 101
  expect_file FBB/mail/M.MES "$big"
  expect_only_message
}

# An alarm that does not fit is not posted in part: a half message would
# swallow the next one the BBS imports.
case_full_disk_during_the_alarm() {
  small_fs 16k FBB || { skip "no small file system here"; return 0; }
  mkdir -p FBB/mail
  lay FBB/mail/M.MES 'x\r\n'
  # The earlier text leaves 61 bytes of its last block free.
  local body
  body=$(head -c 4000 /dev/zero | tr '\0' 'x')
  lay FBB/mail.in "SP N0CALL < K1AAA\r\nEarlier\r\n$body\r\n/EX\r\n"
  local before
  before=$(cat FBB/mail.in)
  fill_fs FBB
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 3
  [[ $(cat FBB/mail.in) == "$before" ]] ||
    fail "import file holds a part of the alarm: '$(tail -c 100 FBB/mail.in | cat -v)'"
}

# Between two runs the message file vanishes, or it or the message directory
# is cut short. The record is read after the rewrite is complete, so a short
# one ends the run with the rewritten message in place.
# Columns: what | the change | exit code | the message after.
case_files_vanish_or_are_cut_short_between_runs() {
  local row what change want after record_size
  record_size=$(fbbrec --layout dos layout | sed -n 's/^record_size=//p')
  while IFS='|' read -r what change want after; do
    find . -mindepth 1 -delete
    # The title test reads the message's directory record.
    config FBB/TELVANIX.CFG 29=1 22=1
    lay FBB/TELVANIX.WRD 'CASINO\r\n'
    lay FBB/mail/M.MES "$received"
    lay FBB/system/dirmes.sys "$(head -c $((2 * record_size)) /dev/zero | tr '\0' 'r')"
    run "$telvanix" "$msg" B K1AAA ALL 1
    [[ $code == 0 ]] || fail "$what: first run exit code $code"
    lay FBB/mail/M.MES "$received"
    eval "$change"
    run "$telvanix" "$msg" B K1AAA ALL 1
    [[ $code == "$want" ]] || fail "$what: exit code $code, want $want"
    if [[ $after == gone ]]; then
      [[ -z $(ls FBB/mail) ]] || fail "$what: mail holds $(ls FBB/mail)"
    else
      cmp -s FBB/mail/M.MES <(printf "$after") ||
        fail "$what: message holds '$(cat -v FBB/mail/M.MES)'"
      expect_only_message
    fi
  done <<'ROWS'
message vanished|rm FBB/mail/M.MES|2|gone
message cut in its long line|truncate -s 70 FBB/mail/M.MES|0|R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101\r\n\r\na line of text that is lo\r\n
message cut to nothing|truncate -s 0 FBB/mail/M.MES|0|\r\n
directory record cut short|truncate -s $((record_size * 3 / 2)) FBB/system/dirmes.sys|100|R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101\r\n\r\na line of text that is long enough to be broken by the rewrite at its last\r\nspace before eighty\r\n73\r\n
directory gone|rm FBB/system/dirmes.sys|0|R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101\r\n\r\na line of text that is long enough to be broken by the rewrite at its last\r\nspace before eighty\r\n73\r\n
ROWS
}

# Without the rewrite the filter only reads the message: a kill anywhere
# leaves it as it was, and the next run gives the verdict.
plain_setup() {
  config FBB/TELVANIX.CFG
  lay FBB/TELVANIX.WRD 'CASINO\r\n'
  spam_bulletin FBB/mail/M.MES
}
plain_check() {
  expect_file FBB/mail/M.MES "$spam"
  run "$telvanix" "$msg" B K1AAA ALL 0
  [[ $code == 4 ]] || fail "killed before $1 $2; next run: exit code $code"
  expect_file FBB/mail/M.MES "$spam"
  expect_only_message
}
case_killed_without_the_rewrite() {
  each_kill_point plain_setup plain_check "$telvanix" "$msg" B K1AAA ALL 0
}

# A kill while the alarm is posted leaves the import file as it was or with
# the whole alarm after the earlier text; the next run adds one whole alarm.
alarm_setup() {
  lay FBB/mail/M.MES 'x\r\n'
  lay FBB/mail.in "$earlier\032"
}
alarm_check() {
  local got
  got=$(tr -d '\032' <FBB/mail.in | cat -v)
  [[ $got == "$(printf "$earlier" | cat -v)" ||
    $got == "$(printf "$earlier$alarm" | cat -v)" ]] ||
    fail "killed before $1 $2: import file holds '$got'"
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 3
  got=$(tr -d '\032' <FBB/mail.in | cat -v)
  [[ $got == "$(printf "$earlier$alarm" | cat -v)" ||
    $got == "$(printf "$earlier$alarm$alarm" | cat -v)" ]] ||
    fail "killed before $1 $2; after the next run the import file holds '$got'"
}
case_killed_while_posting_the_alarm() {
  each_kill_point alarm_setup alarm_check "$telvanix" "$msg" B K1AAA ALL 0
}

# A kill anywhere in the rewrite leaves the received message or the complete
# rewritten one under its own name; the next run finishes the work.
rewrite_setup() {
  config FBB/TELVANIX.CFG 29=1
  lay FBB/mail/M.MES "$received"
}
rewrite_check() {
  [[ -f FBB/mail/M.MES ]] || fail "killed before $1 $2: the message is gone"
  cmp -s FBB/mail/M.MES <(printf "$received") ||
    cmp -s FBB/mail/M.MES <(printf "$rewritten") ||
    fail "killed before $1 $2: message holds '$(cat -v FBB/mail/M.MES)'"
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 0
  expect_file FBB/mail/M.MES "$rewritten"
  expect_only_message
}
case_killed_during_the_rewrite() {
  if ((!safe_rewrite)); then
    skip "the rewrite is not yet safe against a kill (a kill after the" \
      "received text became M.TEL leaves no M.MES); set safe_rewrite=1" \
      "once the rewritten copy is put in place in one step"
    return 0
  fi
  each_kill_point rewrite_setup rewrite_check "$telvanix" "$msg" B K1AAA ALL 0
}

# A part whose copy meets a disk that fills up or fails part way: the part
# file is cut back to what it held before, so that the next part copied
# into it does not run into a torn line and the decoder gets no corrupt
# file; the message is judged all the same.
readonly part1=' go_7+. 001 of 001 LOGGER.ZIP 0000512 1C2D (7PLUS v2.1)\r\nu4Q3wz!7Aa7pbbQ0tVh1\r\n stop_7+. (LOGGER.7PL/1C2D)\r\n'
case_part_copy_is_cut_back_when_the_disk_fails() {
  local error
  for error in ENOSPC EIO; do
    find . -mindepth 1 -delete
    config FBB/TELVANIX.CFG '31=\FBB\mail\7plus\'
    lay FBB/mail/7plus/LOGGER.P01 'an earlier copy\r\n'
    lay FBB/mail/M.MES "The logger follows.\r\n$part1"
    # The first 28 bytes of the start line would reach the disk.
    faulty_run "LOGGER.P01:28:$error" "$telvanix" "$msg" B K1AAA ALL 0
    [[ $code == 0 ]] || fail "$error: exit code $code, console '$err'"
    cmp -s FBB/mail/7plus/LOGGER.P01 <(printf 'an earlier copy\r\n') ||
      fail "$error: part file holds '$(cat -v FBB/mail/7plus/LOGGER.P01)'"
    run "$telvanix" "$msg" B K1AAA ALL 0
    cmp -s FBB/mail/7plus/LOGGER.P01 <(printf "an earlier copy\r\n$part1") ||
      fail "$error: after the next run the part file holds" \
        "'$(cat -v FBB/mail/7plus/LOGGER.P01)'"
  done
}

# A 7plus part of 100 MB is copied in pieces, in memory far smaller than
# the part: into a part file of the part store and into an import message
# appended to line 31's file.
case_long_part_in_bounded_memory() {
  sanitized "$telvanix" && { skip "a sanitized build needs more memory"; return 0; }
  emulated && { skip "under the emulator the limit would bound qemu's own memory"; return 0; }
  mkdir -p FBB/mail/7plus
  long_text FBB/mail/M.MES 1600000 ' go_7+. 001 of 001 BIG.ZIP 0000100 1234 (7PLUS v2.1)'
  local want=$(($(wc -c <FBB/mail/M.MES) + $(wc -l <FBB/mail/M.MES) - 1)) dest
  for dest in '\FBB\mail\7plus\' '\FBB\7plus.in'; do
    config FBB/TELVANIX.CFG "31=$dest"
    (ulimit -d 49152 && run "$telvanix" "$msg" B K1AAA ALL 0 && expect_code 0) ||
      fail "$dest: exit code ${code:-?}, console '${err:-}'"
  done
  (($(wc -c <FBB/mail/7plus/BIG.P01) == want)) ||
    fail "BIG.P01 has $(wc -c <FBB/mail/7plus/BIG.P01) bytes, want $want"
  [[ $(tail -c 5 FBB/7plus.in) == $'/EX\r' ]] || fail "7plus.in does not end the message"
  (($(wc -c <FBB/7plus.in) > want)) || fail "7plus.in has $(wc -c <FBB/7plus.in) bytes"
}

# The verdict log's line cut short by a disk that fills up is taken back:
# no half line for the next run's line to be glued to.
case_verdict_log_line_whole_or_not_at_all() {
  config FBB/TELVANIX.CFG
  printf '%s\r\n' '\FBB\VERDICT.LOG' >>FBB/TELVANIX.CFG
  lay FBB/mail/M.MES "$received"
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 0
  local first
  first=$(cat FBB/VERDICT.LOG)
  faulty_run "VERDICT.LOG:20:ENOSPC" "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 0
  [[ $(cat FBB/VERDICT.LOG) == "$first" ]] || fail "after the fault: '$(cat -v FBB/VERDICT.LOG)'"
  run "$telvanix" "$msg" B K1AAA ALL 0
  [[ $(wc -l <FBB/VERDICT.LOG) == 2 ]] || fail "lines: '$(cat -v FBB/VERDICT.LOG)'"
  run "$telvanix" --log
  [[ $err$out == *"2 messages"* ]] || fail "summary: '$err$out'"
}

# The verdict log names only what reached the disk: a report or a part copy
# that a full disk stopped, and that the run took back, is named as failed,
# never as written; on a working disk both are named as written.
case_verdict_log_names_only_what_reached_the_disk() {
  local fault line report part
  for fault in none mail.in:0:ENOSPC LOGGER.P01:0:ENOSPC; do
    find . -mindepth 1 -delete
    config FBB/TELVANIX.CFG 9=SYSOP 27=1 '31=\FBB\mail\7plus\'
    printf '%s\r\n' '\FBB\VERDICT.LOG' >>FBB/TELVANIX.CFG
    lay FBB/TELVANIX.WRD 'CASINO\r\n'
    lay FBB/mail/M.MES "Big win at the Casino tonight!\r\n$part1"
    mkdir -p FBB/mail/7plus
    if [[ $fault == none ]]; then
      run "$telvanix" "$msg" B K1AAA ALL 0
    else
      faulty_run "$fault" "$telvanix" "$msg" B K1AAA ALL 0
    fi
    expect_code 4
    line=$(cat FBB/VERDICT.LOG)
    report='report to SYSOP in \FBB\mail.in'
    part='part copy to \FBB\mail\7plus\LOGGER.P01'
    case $fault in
      none)
        [[ $line == *"$report"* && $line != *"$report failed"* &&
          $line == *"$part"* && $line != *"$part failed"* ]] ||
          fail "working disk: log line '$line'" ;;
      mail.in*)
        [[ $line == *"$report failed and was taken back (error "* &&
          ! -s FBB/mail.in ]] || fail "$fault: log line '$line'" ;;
      LOGGER*)
        [[ $line == *"$part failed and was taken back (error "* &&
          ! -s FBB/mail/7plus/LOGGER.P01 ]] || fail "$fault: log line '$line'" ;;
    esac
  done
}

# A white-pages update whose new @ field cannot be written whole (a short
# write, then a full or failing disk): the record keeps its old field, not
# a mix of old and new that would route the update somewhere else, and the
# run ends with the error. On a working disk the field is redirected.
case_white_pages_field_is_put_back_when_its_write_fails() {
  local fault want
  for fault in 'dirmes.sys:3:ENOSPC:101' 'dirmes.sys:0:EIO:101' 'no-such-file:0:ENOSPC:1'; do
    want=${fault##*:}
    find . -mindepth 1 -delete
    config FBB/TELVANIX.CFG
    lay FBB/wpkill.lst '*\r\n'
    lay FBB/mail/M.MES 'N0CALL  K1AAA  Minneapolis\r\n'
    mkdir -p FBB/system
    fbbrec --layout dos record FBB/system/dirmes.sys 0 route=EU.OLD \
      'title=WP UPDATE 970603' from=K1AAA to=WP || fail "no record written"
    cp FBB/system/dirmes.sys before.sys
    faulty_run "${fault%:*}" "$telvanix" "$msg" P K1AAA WP 0
    [[ $code == "$want" ]] || fail "$fault: exit code $code, console '$err'"
    if ((want == 1)); then
      [[ $(fbbrec --layout dos show FBB/system/dirmes.sys 0) == *route=N0BBS* ]] ||
        fail "working disk: record $(fbbrec --layout dos show FBB/system/dirmes.sys 0)"
      continue
    fi
    [[ $err == *"Runtime error $want"* ]] || fail "$fault: console '$err'"
    cmp -s before.sys FBB/system/dirmes.sys || fail "$fault: record now" \
      "$(fbbrec --layout dos show FBB/system/dirmes.sys 0 | grep route)"
  done
}

run_cases
