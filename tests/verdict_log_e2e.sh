#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The verdict log beside the BBS: many filter runs at once each write their
# line whole, also while the log is moved aside at its limit; a log the run's
# user may not write leaves the verdict as it was.
# Usage: verdict_log_e2e.sh TELVANIX
set -u
telvanix=$1
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/telvanix_lib.sh"

readonly writers=6 messages=20

# TELVANIX.CFG with line 35 naming the log; TELVANIX.WRD lists CASINO.
logged_config() {
  config FBB/TELVANIX.CFG
  printf '%s\r\n' "$1" >>FBB/TELVANIX.CFG
  lay FBB/TELVANIX.WRD 'CASINO\r\n'
}

# Starts $writers processes at once, each filtering $messages messages of
# its own (every second one spam), and waits for all of them.
filter_at_once() {
  local w m
  for ((w = 1; w <= writers; w++)); do
    spam_bulletin "FBB/mail/S$w.MES"
    lay "FBB/mail/C$w.MES" 'R:970603/1204Z @:N0BBS\r\n\r\nA plain bulletin.\r\n'
    (
      for ((m = 1; m <= messages; m++)); do
        if ((m % 2)); then msg="S$w"; want=4; else msg="C$w"; want=0; fi
        DOSROOT="$tree" FBB='\FBB' FBBCONF=/no-fbb.conf "$telvanix" \
          "\\FBB\\mail\\$msg.MES" B "W$w" "ALL-$m" 0 >/dev/null 2>&1
        got=$?
        [[ $got == "$want" ]] || echo "writer $w message $m: exit $got, want $want"
      done
    ) >"$tree/writer.$w" &
  done
  wait
  cat "$tree"/writer.* | head -3 | grep . && fail "a verdict changed"
  return 0
}

# Every line of the file has the log's 12 columns and ends in CR LF.
expect_whole_lines() {
  local bad
  bad=$(awk -F'\t' '!/\r$/ || NF != 12' "$1" | head -3)
  [[ -z $bad ]] || fail "$1 has broken lines: $(cat -v <<<"$bad")"
}

case_parallel_runs_write_whole_lines() {
  logged_config '\FBB\VERDICT.LOG'
  filter_at_once
  expect_whole_lines FBB/VERDICT.LOG
  local lines
  lines=$(wc -l <FBB/VERDICT.LOG)
  ((lines == writers * messages)) || fail "$lines lines, want $((writers * messages))"
  # Each run's line is there once: sender and addressee tell them apart.
  local dups
  dups=$(cut -f5,6 FBB/VERDICT.LOG | sort | uniq -d | head -3)
  [[ -z $dups ]] || fail "lines twice: $dups"
  local words
  words=$(awk -F'\t' '$10 == "word"' FBB/VERDICT.LOG | wc -l)
  ((words == writers * messages / 2)) || fail "$words word verdicts"
}

case_parallel_runs_across_the_rotation() {
  logged_config '\FBB\VERDICT.LOG 2'
  filter_at_once
  [[ -f FBB/VERDICT.OLD ]] || fail "the log was never moved aside"
  expect_whole_lines FBB/VERDICT.OLD
  [[ ! -f FBB/VERDICT.LOG ]] || expect_whole_lines FBB/VERDICT.LOG
  local size
  size=$(stat -c %s FBB/VERDICT.OLD)
  ((size >= 2048 && size < 2 * 2048 + 4096)) || fail "older file of $size bytes"
}

# The BBS runs its filter as an ordinary user; a log in a directory that
# user may not write into is no verdict of its own.
case_unwritable_log_leaves_the_verdict() {
  if ((EUID != 0)) || ! command -v setpriv >/dev/null; then
    echo "  SKIP: needs root and setpriv to run the filter as nobody"
    return 0
  fi
  logged_config '\FBB\LOGS\VERDICT.LOG'
  mkdir -p FBB/LOGS
  spam_bulletin FBB/mail/S.MES
  chmod -R a+rwX "$tree"
  chmod 755 FBB/LOGS
  # A copy of the filter nobody can reach: the checkout may lie below a
  # private home. Under the emulator the program is a script naming the
  # build's binary, and stays as it is.
  local filter=$telvanix
  if [[ -z ${SUITE_EMULATOR:-} ]]; then
    cp "$telvanix" "$tree/telvanix" && chmod 755 "$tree/telvanix"
    filter=$tree/telvanix
  fi
  local want_report
  run setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env FBB='\FBB' "$filter" '\FBB\mail\S.MES' B N0CALL ALL 0
  expect_code 4
  expect_missing FBB/LOGS/VERDICT.LOG
  # The same with a log it may write: only the log differs.
  chmod 777 FBB/LOGS
  run setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env FBB='\FBB' "$filter" '\FBB\mail\S.MES' B N0CALL ALL 0
  expect_code 4
  [[ $(awk -F'\t' '{print $9, $10}' FBB/LOGS/VERDICT.LOG) == "4 word" ]] ||
    fail "log: $(cat -v FBB/LOGS/VERDICT.LOG)"
}

run_cases
