#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another local user beside the BBS: one who may only read its files and
# holds locks on them, one who plants links, FIFOs and escape sequences. No
# run waits on such a lock, writes or erases through such a link, hangs on
# a FIFO, or puts remote control bytes on the sysop's terminal.
# Usage: other_user_e2e.sh PATH_TO_TELVANIX PATH_TO_TANSIK PATH_TO_KIVO
#        PATH_TO_DECODER
set -u
export LC_ALL=C
telvanix=$(realpath "$1")
tansik=$(realpath "$2")
kivo=$(realpath "$3")
stand_in=$(realpath "$4")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/fault_lib.sh"
source "$(dirname "$0")/telvanix_lib.sh"
export FBB='\FBB\'
export FBBCONF=/no-fbb.conf

# True when this script can act as a second user (nobody): it runs as root.
second_user() {
  ((EUID == 0)) && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null
}

# as_other COMMAND...: runs the command as nobody.
as_other() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}

# The filter's tree: a word list, a report to SYSOP, the bulletin counter
# and the verdict log, all readable by every user.
filter_tree() {
  config FBB/TELVANIX.CFG 9=SYSOP 17=1 27=1 29=1
  # Line 35, after the 34 lines, names the log.
  printf '%s\r\n' '\FBB\VERDICT.LOG' >>FBB/TELVANIX.CFG
  lay FBB/TELVANIX.WRD 'casino\r\n'
  spam_bulletin FBB/mail/M_000200.MES
  lay FBB/mail.in ''
  lay FBB/VERDICT.LOG ''
  chmod 755 "$tree" && chmod -R a+rX FBB
}

# Waits until nobody's shared lock on FILE is in place (root's exclusive
# try fails), at most five seconds.
wait_for_lock() {
  local i
  for ((i = 0; i < 50; i++)); do
    flock -n -x "$1" true 2>/dev/null || return 0
    sleep 0.1
  done
  fail "nobody's lock on $1 never came"
}

# A user who may only read the BBS home, the import file and the log holds
# locks on all three: the filter neither waits for them nor loses its
# report, its count or its log line.
case_a_reader_cannot_hold_up_the_filter() {
  second_user || { skip "needs root to act as a second user"; return 0; }
  filter_tree
  local held=() f
  # One process per lock (setpriv executes it), so that killing it lets go;
  # bounded, and its output kept off the test's.
  for f in FBB FBB/mail.in FBB/VERDICT.LOG; do
    as_other perl -e 'use Fcntl qw(:flock O_RDONLY);
      sysopen(my $fh, $ARGV[0], O_RDONLY) or die; flock($fh, LOCK_SH) or die;
      sleep 30' "$f" >/dev/null 2>&1 &
    held+=($!)
    wait_for_lock "$f"
  done
  local started=$SECONDS
  run timeout 15 "$telvanix" '\FBB\mail\M_000200.MES' B K1AAA ALL 200
  kill "${held[@]}" 2>/dev/null
  wait 2>/dev/null
  expect_code 4
  ((SECONDS - started < 10)) || fail "the run waited $((SECONDS - started)) s"
  grep -q 'SB ALL < K1AAA' FBB/mail.in || fail "no report: '$(cat -v FBB/mail.in)'"
  [[ $(tr -d '\r\n' <FBB/bulletin.cnt) == 1 ]] || fail "not counted"
  [[ $(wc -l <FBB/VERDICT.LOG) == 1 ]] || fail "no log line"
}

# plant LINK TARGET: a link owned by nobody, as that user would plant it.
plant() {
  ln -s "$2" "$1" && chown -h nobody:nogroup "$1" || fail "cannot plant $1"
}

# The other user's own files, which no run of the suite may touch.
victims() {
  mkdir -p other/store other/finished
  printf 'theirs\n' >other/victim
  printf 'old pdf\n' >other/store/old.pdf
  printf 'ssh-ed25519 AAAA theirs\n' >other/store/authorized_keys
  printf 'secret\n' >other/finished/secret.txt
  touch -d '400 days ago' other/store/old.pdf
  chown -R nobody:nogroup other
}

expect_victims_untouched() {
  [[ $(cat other/victim) == theirs ]] || fail "$1: other/victim holds '$(cat -v other/victim)'"
  [[ -e other/store/old.pdf ]] || fail "$1: other/store/old.pdf erased"
  [[ $(cat other/store/authorized_keys) == 'ssh-ed25519 AAAA theirs' ]] ||
    fail "$1: authorized_keys holds '$(cat -v other/store/authorized_keys)'"
  [[ -e other/finished/secret.txt ]] || fail "$1: other/finished/secret.txt deleted"
}

# Links planted as the working copy, the import file and the verdict log:
# the filter writes its copy, report and log line through none of them.
case_filter_writes_through_no_planted_link() {
  second_user || { skip "needs root to act as a second user"; return 0; }
  filter_tree
  victims
  plant FBB/mail/M_000200.TEL ../../other/victim
  run "$telvanix" '\FBB\mail\M_000200.MES' B K1AAA ALL 200
  expect_code 4
  expect_victims_untouched "working copy"
  rm FBB/mail.in FBB/VERDICT.LOG
  plant FBB/mail.in ../other/victim
  plant FBB/VERDICT.LOG ../other/victim
  run "$telvanix" '\FBB\mail\M_000200.MES' B K1AAA ALL 200
  expect_code 4
  expect_victims_untouched "import file and log"
}

# The part store and the finished directory planted as links into the
# other user's directories: tansik copies, assembles and erases nothing
# there, kivo offers and deletes nothing there.
case_hold_area_links_are_not_followed() {
  second_user || { skip "needs root to act as a second user"; return 0; }
  victims
  mkdir -p BIN FBB/mail
  cp "$stand_in" BIN/7PLUS.EXE
  printf ' go_text. authorized_keys\r\nssh-rsa AAAA mine\r\n' >keys.text
  held_file FBB/mail/KEYS.hld B N WW N0CALL ALL B1 Keys keys.text
  plant FBB/mail/7plus ../../other/store
  run timeout 20 "$tansik" '\BIN\7PLUS.EXE' 30
  expect_code 0
  [[ $err == *"is a link that neither this user nor root owns"* ]] || fail "console: '$err'"
  expect_victims_untouched "part store"
  # The filter's part copy into the same part store.
  config FBB/TELVANIX.CFG '31=\FBB\mail\7plus\'
  lay FBB/mail/M.MES ' go_text. authorized_keys\r\nssh-rsa AAAA mine\r\n'
  run timeout 20 "$telvanix" '\FBB\mail\M.MES' B K1AAA ALL 0
  expect_victims_untouched "part store of the filter"
  [[ -e FBB/mail/KEYS.hld ]] || fail "KEYS.hld taken"
  rm FBB/mail/7plus
  mkdir -p FBB/mail/7plus
  plant FBB/mail/7plus/finished ../../../other/finished
  run timeout 20 "$kivo" N0CALL-0 0 8 0 $'K\r'
  expect_code 0
  [[ $out == *"Cannot use"*"error 5"* ]] || fail "kill: standard output '$(cat -v <<<"$out")'"
  expect_victims_untouched "finished directory"
}

# A FIFO where a part or a held message should be: named and passed over,
# never waited on; the status view shows what it cannot read.
case_fifos_are_passed_over() {
  mkdir -p BIN FBB/mail/7plus/finished
  cp "$stand_in" BIN/7PLUS.EXE
  mkfifo FBB/mail/7plus/TRAP.P01 FBB/mail/TRAP.hld
  printf ' go_7+. 001 of 001 GOOD.ZIP 0000100 1234 (7PLUS v2.1)\r\ngood\r\n' >good.text
  held_file FBB/mail/GOOD.hld B N WW N0CALL ALL B1 Good good.text
  local run
  for run in 1 2; do
    STAND_IN_OUTPUT=ZIP run timeout 20 "$tansik" '\BIN\7PLUS.EXE' 30
    expect_code 0
    [[ $err == *'Passed over \FBB\mail\7plus\TRAP.P01: not a plain file'* &&
      $err == *'Passed over \FBB\mail\TRAP.hld: not a plain file'* ]] ||
      fail "run $run: console '$err'"
  done
  [[ -e FBB/mail/7plus/finished/GOOD.ZIP ]] || fail "GOOD.ZIP not assembled"
  ln -s /nowhere/at/all FBB/mail/LINK.H7P
  run timeout 20 "$tansik" --status 30
  expect_code 0
  [[ $err == *"LINK.H7P: cannot be read"* || $err != *"LINK.H7P"* ]] || fail "status: '$err'"
  [[ $err == *"GOOD.H7P"* ]] || fail "status: '$err'"
}

# Titles and callsigns with escape sequences reach the console in caret
# form, on tansik's lines, in its status view and in the filter's
# explanation; the files keep them byte for byte.
case_remote_control_bytes_stay_off_the_terminal() {
  mkdir -p BIN FBB/mail/7plus/finished
  cp "$stand_in" BIN/7PLUS.EXE
  printf ' go_7+. 001 of 002 RED.ZIP 0000100 1234 (7PLUS v2.1)\r\nred\r\n' >red.text
  held_file FBB/mail/RED.hld B N WW $'N0\e[5m' ALL B1 $'\e[2J\e[31mRed' red.text
  run timeout 20 "$tansik" '\BIN\7PLUS.EXE' 30
  expect_code 0
  [[ $err != *$'\e'* && $err != *$'\a'* ]] || fail "raw escape on the console: '$(cat -v <<<"$err")'"
  [[ $err == *'^[[2J^[[31mRed'* ]] || fail "console: '$(cat -v <<<"$err")'"
  run timeout 20 "$tansik" --status 30
  [[ $err != *$'\e'* && $err == *'^[[31mRed'* ]] || fail "status: '$(cat -v <<<"$err")'"
  config FBB/TELVANIX.CFG 9=SYSOP 27=1
  lay FBB/TELVANIX.WRD 'casino\r\n'
  lay FBB/mail/M_000300.MES 'Casino \033[2J tonight\r\n'
  run "$telvanix" --explain '\FBB\mail\M_000300.MES' B $'K1\e[5mAAA' ALL 0
  [[ $err != *$'\e'* && $out != *$'\e'* ]] || fail "explain: '$(cat -v <<<"$err$out")'"
  run "$telvanix" '\FBB\mail\M_000300.MES' B $'K1\e[5mAAA' ALL 0
  expect_code 4
  grep -q $'\e' FBB/mail.in || fail "the report lost the remote bytes"
}

run_cases
