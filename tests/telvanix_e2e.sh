#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end cases of the message filter: the built program as the BBS runs
# it, one process per message, judged by its exit code, its console and the
# files it leaves.
# Usage: telvanix_e2e.sh PATH_TO_TELVANIX
set -u
telvanix=$(realpath "$1")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/telvanix_lib.sh"

# The BBS home is \FBB\ below the tree unless a case says otherwise.
unset FBB

case_banner_without_arguments() {
  run "$telvanix"
  expect_code 0
  [[ -z $out ]] || fail "standard output: '$out'"
  [[ ${err%%$'\n'*} == "TELVANIX (286) version 970603 " ]] ||
    fail "first console line: '${err%%$'\n'*}'"
  [[ -z $(ls -A) ]] || fail "files made: $(ls -A)"
}

# The alarm goes to \FBB\mail.in, after what the BBS has not yet imported;
# a Ctrl-Z that ended the earlier text is cut away first.
case_missing_configuration_alarms_the_sysop() {
  lay FBB/mail/M.MES 'Hello\r\n'
  lay FBB/mail.in 'SP N0CALL < K1AAA\r\nEarlier\r\nwaiting\r\n/EX\r\n\032'
  run "$telvanix" '\FBB\mail\M.MES' B K1AAA ALL 0
  expect_code 3
  [[ -z $out ]] || fail "standard output: '$out'"
  expect_file FBB/mail.in "SP N0CALL < K1AAA\r\nEarlier\r\nwaiting\r\n/EX\r\n$alarm"
  expect_file FBB/mail/M.MES 'Hello\r\n'
}

# The configuration and the word list are found in the BBS home that FBB
# names, whatever the current directory; line 1 gives the verdict.
case_listed_word_gives_the_configured_code() {
  local row home fbb want
  mkdir elsewhere
  # home directory : FBB (empty: unset) : line 1
  for row in 'FBB::4' 'BBS:\BBS:12'; do
    IFS=: read -r home fbb want <<<"$row"
    config "$home/TELVANIX.CFG" "1=$want"
    lay "$home/TELVANIX.WRD" 'warez\r\ncasino\r\n'
    spam_bulletin "$home/mail/M_000101.MES"
    if [[ -n $fbb ]]; then export FBB=$fbb; else unset FBB; fi
    cd elsewhere || fail "no directory elsewhere"
    run "$telvanix" "\\$home\\mail\\M_000101.MES" B K1AAA ALL 101
    cd "$tree" || fail "cannot return to $tree"
    expect_code "$want"
    expect_silent
    expect_missing "$home/mail.in"
  done
}

# Exactly how the BBS on Linux calls its filter: the program installed as
# m_filter, started from its own directory through sh, a host path to the
# message copy, no DOSROOT and no FBB. It reads m_filter.cfg from that
# directory (here M_FILTER.CFG), not TELVANIX.CFG beside it.
case_installed_as_m_filter_called_like_the_bbs() {
  mkdir -p fdir binmail
  cp "$telvanix" fdir/m_filter
  config fdir/M_FILTER.CFG
  config fdir/TELVANIX.CFG '1=9 the wrong file'
  lay fdir/TELVANIX.WRD 'CASINO\r\n'
  spam_bulletin binmail/temp.01
  env -u DOSROOT -u FBB sh -c \
    'cd "$1"/ ; ./m_filter "$2" B K1AAA ALL 0 </dev/null >"$3"' \
    sh "$tree/fdir" "$tree/binmail/temp.01" "$tree/binmail/EXECUTE.xxx" \
    2>"$tree.err"
  code=$?
  expect_code 4
  expect_file binmail/EXECUTE.xxx ''
  [[ ! -s $tree.err ]] || fail "console: '$(cat -v "$tree.err")'"
  expect_file binmail/temp.01 "$spam"
}

# The rewritten message takes the received one's place: lines ended by
# CR LF, a stray CR gone, a long line broken at its last space within 80
# columns, a last line without a line feed kept; the working copy goes.
case_rewrite_replaces_the_message_under_its_name() {
  config FBB/TELVANIX.CFG 29=1
  lay FBB/mail/temp.01 'R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101 [Minneapolis]\n\nField day is over and the logs are in; thanks to everyone who came out and helped.\nA stray\r CR\n73 de K1AAA'
  run "$telvanix" '\FBB\mail\temp.01' B K1AAA ALL 0
  expect_code 0
  expect_silent
  expect_file FBB/mail/temp.01 'R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101 [Minneapolis]\r\n\r\nField day is over and the logs are in; thanks to everyone who came out and\r\nhelped.\r\nA stray CR\r\n73 de K1AAA\r\n'
  [[ $(ls FBB/mail) == temp.01 ]] || fail "mail holds: $(ls FBB/mail)"
}

case_missing_message_is_a_runtime_error() {
  config FBB/TELVANIX.CFG
  mkdir -p FBB/mail
  run "$telvanix" '\FBB\mail\M_000101.MES' B K1AAA ALL 0
  expect_code 2
  [[ -z $out ]] || fail "standard output: '$out'"
  [[ $err == *"Runtime error 002"* ]] || fail "console: '$err'"
  [[ -z $(ls -A FBB/mail) ]] || fail "mail holds: $(ls FBB/mail)"
}

# Under the BBS nobody may be watching: a closed standard error changes no
# verdict and no file. Each row runs in a fresh tree of its own.
row_no_arguments() { :; }
row_no_configuration() { lay FBB/mail/M.MES 'x\r\n'; }
row_no_message() {
  config FBB/TELVANIX.CFG
  mkdir -p FBB/mail
}
row_listed_word() {
  config FBB/TELVANIX.CFG 29=1
  lay FBB/TELVANIX.WRD 'CASINO\r\n'
  spam_bulletin FBB/mail/M.MES
}

case_closed_console_keeps_the_exit_code() {
  local row want setup rest
  local -a args
  for row in 0:row_no_arguments: \
    '3:row_no_configuration:\FBB\mail\M.MES B K1AAA ALL 0' \
    '2:row_no_message:\FBB\mail\M.MES B K1AAA ALL 0' \
    '4:row_listed_word:\FBB\mail\M.MES B K1AAA ALL 0'; do
    IFS=: read -r want setup rest <<<"$row"
    read -r -a args <<<"$rest"
    (
      tree=$tree/$setup
      mkdir "$tree" && cd "$tree" || exit 1
      "$setup"
      DOSROOT="$tree" "$telvanix" "${args[@]}" >"$tree.out" 2>&-
      code=$?
      expect_code "$want"
      expect_file "$tree.out" ''
      case $setup in
        row_no_configuration) expect_file FBB/mail.in "$alarm" ;;
        row_listed_word) expect_file FBB/mail/M.MES "$spam" ;;
      esac
    ) || fail "$setup"
  done
}

# With no import file configured the report goes to standard output, which
# the BBS sends to a scratch file; telvanix.txt in the current directory
# replaces the box.
case_report_to_standard_output_with_banner_file() {
  config FBB/TELVANIX.CFG 9=SYSOP 11= 27=1
  lay FBB/TELVANIX.WRD 'casino\r\n'
  lay telvanix.txt 'Welcome to N0BBS\r\n'
  spam_bulletin FBB/mail/M_000101.MES
  run "$telvanix" '\FBB\mail\M_000101.MES' B k1aaa ALL 0
  expect_code 4
  expect_file "$tree.out" 'SP SYSOP < INSPCT\r\nTELVANIX Report\r\nTELVANIX (286) 970603  Inspector of incoming messages.\r\n\r\nWelcome to N0BBS\r\n#101\r\n SB ALL < K1AAA\r\n\r\nLine picked up by the Inspector:\r\n BIG WIN AT THE \372C\372A\372S\372I\372N\372O\372 TONIGHT! \r\n\r\n/EX\r\n'
  expect_missing FBB/mail.in
}

# The report reaches standard output whatever that is: a pipe and a
# terminal have no position, so there is nothing to cut back on a failed
# write, and the report goes out all the same. An empty type (argument 2)
# shows as a blank, never as a NUL byte.
case_report_to_standard_output_through_a_pipe() {
  local got
  config FBB/TELVANIX.CFG 9=SYSOP 11= 27=1
  lay FBB/TELVANIX.WRD 'casino\r\n'
  spam_bulletin FBB/mail/M_000101.MES
  DOSROOT="$tree" FBBCONF=/no-fbb.conf "$telvanix" '\FBB\mail\M_000101.MES' '' k1aaa ALL 0 2>"$tree.err" | cat >"$tree.out"
  code=${PIPESTATUS[0]}
  expect_code 4
  got=$(od -An -c "$tree.out" | tr -s ' ')
  grep -q 'SP SYSOP < INSPCT' "$tree.out" || fail "standard output: '$(cat "$tree.out")'"
  grep -q '^ S  ALL < K1AAA' "$tree.out" || fail "no blank type: $got"
  (($(tr -dc '\000' <"$tree.out" | wc -c) == 0)) || fail "a NUL byte: $got"
  expect_missing FBB/mail.in
}

# As a station user, for whom permissions count: a missing file-form
# destination in a directory the filter may not write cannot be made, so a
# real run ends with "Runtime error 005"; --explain, which makes nothing,
# foresees the same ending from the same opening, and leaves the tree alone.
case_unwritable_destination_as_a_station_user() {
  local as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    echo "SKIP case_unwritable_destination_as_a_station_user: needs root and setpriv to become nobody"
    return 0
  fi
  config FBB/TELVANIX.CFG '31=\FBB\RO\PARTS.IN'
  lay FBB/mail/M.MES 'text\r\ngo_text. A.TXT\r\nmore\r\n'
  mkdir -p FBB/RO
  chmod 755 "$tree" FBB FBB/mail
  chmod 555 FBB/RO
  chmod 644 FBB/TELVANIX.CFG FBB/mail/M.MES
  local before
  before=$(ls -lR --time-style=full-iso)
  DOSROOT="$tree" FBBCONF=/no-fbb.conf "${as_user[@]}" "$telvanix" --explain '\FBB\mail\M.MES' B K1AAA ALL 0 >"$tree.out" 2>"$tree.err"
  code=$?
  expect_code 5
  grep -q "Runtime error 005" "$tree.err" || fail "explain: '$(cat "$tree.err")'"
  [[ $(ls -lR --time-style=full-iso) == "$before" ]] || fail "the explanation changed the tree"
  DOSROOT="$tree" FBBCONF=/no-fbb.conf "${as_user[@]}" "$telvanix" '\FBB\mail\M.MES' B K1AAA ALL 0 >"$tree.out" 2>"$tree.err"
  code=$?
  expect_code 5
  expect_missing FBB/RO/PARTS.IN
}

# A realistic 7plus part: the start line with part number, total and file
# name, the code lines, the closing line and a greeting after it.
readonly part2=' go_7+. 002 of 003 PROG.ZIP 0012345 4A5F (7PLUS v2.1)\r\nu4Q3wz!7Aa7pbbQ0tVh1&)nZ2DSS8i7a8vG7kNAN4vbnCd8\r\n stop_7+. (PROG.7PL/4A5F)\r\n73 de K1AAA\r\n'

case_7plus_part_appended_in_the_part_directory() {
  config FBB/TELVANIX.CFG '31=\FBB\mail\7plus\'
  lay FBB/mail/7plus/PROG.P02 'an earlier copy\r\n\032'
  lay FBB/mail/M_000102.MES "Part two follows.\r\n$part2"
  run "$telvanix" '\FBB\mail\M_000102.MES' B K1AAA ALL 0
  expect_code 0
  expect_silent
  expect_file FBB/mail/7plus/PROG.P02 "an earlier copy\r\n$part2"
  expect_missing FBB/mail.in
}

# The file form adds one import message after what the file holds; without
# a message directory the title line is empty.
case_7plus_part_appended_as_import_message() {
  config FBB/TELVANIX.CFG '31=\FBB\7plus.in'
  lay FBB/7plus.in 'SP X < Y\r\nold\r\n/EX\r\n\032'
  lay FBB/mail/M_000102.MES "Part two follows.\r\n$part2"
  run "$telvanix" '\FBB\mail\M_000102.MES' B K1AAA ALL 0
  expect_code 0
  expect_silent
  expect_file FBB/7plus.in "SP X < Y\r\nold\r\n/EX\r\nSB ALL < K1AAA\r\n\r\n$part2/EX\r\n"
}

# A part file that cannot take the copy: in the file form the header is
# written or the run ends with the error; in the directory form the copy
# stops and the message is judged all the same. Host paths, no DOSROOT.
case_7plus_copy_to_a_full_disk() {
  local row dest want
  for row in '/dev/full:101' '/dev/:0'; do
    IFS=: read -r dest want <<<"$row"
    config TELVANIX.CFG "31=$dest"
    lay M.MES 'text\r\ngo_text. full\r\nmore\r\n'
    env -u DOSROOT "$telvanix" "$tree/M.MES" B K1AAA ALL 0 >"$tree.out" 2>"$tree.err"
    code=$?
    expect_code "$want"
    if ((want != 0)); then
      grep -q "Runtime error $want" "$tree.err" || fail "console: '$(cat "$tree.err")'"
    fi
  done
}

# Part files and counters are never written or read through a symbolic
# link: a link placed in the part directory, or in a counter's place, would
# let a part or a count change a file outside the BBS's tree. The file it
# names stays as it was; the message is judged all the same.
# Columns: what | the link | the link after | the counter after ("-": as
# the link left it).
case_no_part_or_count_goes_through_a_link() {
  local what link after count
  while IFS='|' read -r what link after count; do
    find . -mindepth 1 -delete
    config FBB/TELVANIX.CFG '31=\FBB\mail\7plus\' 17=1
    lay FBB/TELVANIX.WRD 'casino\r\n'
    lay outside.txt 'keep\r\n\032more'
    mkdir -p FBB/mail/7plus
    ln -s "$tree/outside.txt" "$link"
    lay FBB/mail/M_000102.MES "Part two follows.\r\n$part2"
    run "$telvanix" '\FBB\mail\M_000102.MES' B K1AAA ALL 0
    [[ $code == 0 ]] || fail "$what: exit code $code, console '$err'"
    cmp -s outside.txt <(printf 'keep\r\n\032more') ||
      fail "$what: the file outside holds '$(cat -v outside.txt)'"
    if [[ $after == kept ]]; then
      [[ -L $link ]] || fail "$what: the link is gone"
    else
      [[ ! -e $link && ! -L $link ]] || fail "$what: $link is still there"
    fi
    if [[ $count != - ]]; then
      cmp -s FBB/bulletin.cnt <(printf "$count") ||
        fail "$what: counter holds '$(cat -v FBB/bulletin.cnt)'"
    fi
  done <<'ROWS'
the part file is a link|FBB/mail/7plus/PROG.P02|kept|1\r\n
the counter is a link|FBB/bulletin.cnt|kept|-
the counter's new copy is a link, taken away|FBB/bulletin.$$$|gone|1\r\n
ROWS
}

# A list, the configuration, the message or the message directory that is
# a FIFO (or another file that is no plain file) is never waited for: the
# run goes on as without that file, or ends as when it cannot be read. The
# BBS waits for the filter, so a run that hangs holds up all mail.
# Columns: what | the FIFO | exit code | the console holds.
case_a_fifo_is_never_waited_for() {
  local what fifo want says
  while IFS='|' read -r what fifo want says; do
    find . -mindepth 1 -delete
    config FBB/TELVANIX.CFG 24=1 32=1
    lay FBB/TELVANIX.WRD 'casino\r\n'
    spam_bulletin FBB/mail/M_000101.MES
    rm -f "$fifo"
    mkdir -p "$(dirname "$fifo")"
    mkfifo "$fifo" || fail "$what: no FIFO"
    # A run that waits is ended after a generous minute.
    run timeout 60 "$telvanix" '\FBB\mail\M_000101.MES' B K1AAA ALL 0
    [[ $code == "$want" ]] || fail "$what: exit code $code, want $want"
    [[ $err == *"$says"* ]] || fail "$what: console '$err'"
  done <<'ROWS'
realbad.wrd|FBB/realbad.wrd|4|
the word list|FBB/TELVANIX.WRD|0|
strip.lst|FBB/strip.lst|4|
noswapp.lst|FBB/noswapp.lst|4|
the message directory|FBB/system/dirmes.sys|4|
the configuration, missing then|FBB/TELVANIX.CFG|3|
the message, unreadable|FBB/mail/M_000101.MES|5|Runtime error 005
ROWS
  # A device that never ends is no list either.
  find . -mindepth 1 -delete
  config FBB/TELVANIX.CFG
  lay FBB/TELVANIX.WRD 'casino\r\n'
  spam_bulletin FBB/mail/M_000101.MES
  ln -s /dev/zero FBB/strip.lst
  run timeout 60 "$telvanix" '\FBB\mail\M_000101.MES' B K1AAA ALL 0
  expect_code 4
}

run_cases
