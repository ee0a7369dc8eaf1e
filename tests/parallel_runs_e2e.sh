#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Many runs of the message filter at once, as the BBS starts one for every
# message that arrives while the others still run: each report reaches the
# import file whole, each 7plus part its part file whole, and the traffic
# counter counts every run. Prints the figures it found.
# Usage: parallel_runs_e2e.sh PATH_TO_TELVANIX
set -u
telvanix=$(realpath "$1")
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/telvanix_lib.sh"
unset FBB

readonly lanes=8 runs_per_lane=50
readonly runs=$((lanes * runs_per_lane))
readonly msg='\FBB\mail\M_000101.MES'
readonly part=' go_7+. 001 of 001 LOGGER.ZIP 0000512 1C2D (7PLUS v2.1)\r\nu4Q3wz!7Aa7pbbQ0tVh1&)nZ2DSS8i7a8vG7kNAN4vbnCd8\r\n stop_7+. (LOGGER.7PL/1C2D)\r\n'

# Runs the filter runs_per_lane times, one after the other, each ended
# after a generous two minutes should it hang; the exit codes go to FILE.
lane() {
  local i
  for ((i = 0; i < runs_per_lane; i++)); do
    DOSROOT="$tree" FBBCONF=/no-fbb.conf timeout 120 \
      "$telvanix" "$msg" B K1AAA ALL 0 >/dev/null 2>&1
    echo $?
  done >"$1"
}

# Runs all lanes at once and waits for them; the exit codes, counted, as
# "N x CODE; ...".
all_lanes() {
  local n
  for ((n = 0; n < lanes; n++)); do lane "codes.$n" & done
  wait
  cat codes.* | sort | uniq -c | awk '{printf "%s x %s; ", $1, $2}'
}

# How many times the bytes of file UNIT stand, one after the other and
# never overlapping, in file FILE (0 when FILE is missing).
copies() {
  python3 -c '
import sys, os
unit = open(sys.argv[1], "rb").read()
print(open(sys.argv[2], "rb").read().count(unit) if os.path.exists(sys.argv[2]) else 0)
' "$1" "$2"
}

# The import file, the part file and the counter do not exist at first,
# so that the runs also create them at the same moment.
case_parallel_runs_keep_every_report_part_and_count() {
  config FBB/TELVANIX.CFG 9=SYSOP 17=1 27=1 '31=\FBB\mail\7plus\'
  lay FBB/TELVANIX.WRD 'casino\r\n'
  lay FBB/mail/M_000101.MES "$spam$part"
  mkdir -p FBB/mail/7plus
  # One run alone shows what every run adds.
  run "$telvanix" "$msg" B K1AAA ALL 0
  expect_code 4
  expect_file FBB/bulletin.cnt '1\r\n'
  mv FBB/mail.in report.one
  mv FBB/mail/7plus/LOGGER.P01 part.one
  rm FBB/bulletin.cnt

  local codes reports parts count
  codes=$(all_lanes)
  reports=$(copies report.one FBB/mail.in)
  parts=$(copies part.one FBB/mail/7plus/LOGGER.P01)
  count=$(tr -d '\r\n' <FBB/bulletin.cnt 2>/dev/null)
  echo "  $runs runs, $lanes at a time: exit codes ${codes}reports whole" \
    "$reports / $runs, parts whole $parts / $runs, counter ${count:-none} / $runs"
  [[ $codes == "$runs x 4; " ]] || fail "exit codes: $codes"
  ((reports == runs)) || fail "$reports whole reports of $runs"
  # Whole copies and nothing else: no torn or glued text between them.
  (($(stat -c %s FBB/mail.in) == runs * $(stat -c %s report.one))) ||
    fail "the import file holds more than the whole reports"
  ((parts == runs)) || fail "$parts whole parts of $runs"
  (($(stat -c %s FBB/mail/7plus/LOGGER.P01) == runs * $(stat -c %s part.one))) ||
    fail "the part file holds more than the whole parts"
  [[ $count == "$runs" ]] || fail "counter $count, want $runs"
  [[ -z $(ls FBB | grep -v -x -e TELVANIX.CFG -e TELVANIX.WRD -e mail \
    -e mail.in -e bulletin.cnt -e TELVANIX.LCK) ]] || fail "left in the home: $(ls FBB)"
}

# Without a configuration every run posts its alarm to the import file.
case_parallel_alarms_all_arrive_whole() {
  lay FBB/mail/M_000101.MES 'x\r\n'
  printf "$alarm" >alarm.one
  local codes alarms
  codes=$(all_lanes)
  alarms=$(copies alarm.one FBB/mail.in)
  echo "  $runs runs without a configuration: alarms whole $alarms / $runs"
  [[ $codes == "$runs x 3; " ]] || fail "exit codes: $codes"
  ((alarms == runs)) || fail "$alarms whole alarms of $runs"
  (($(stat -c %s FBB/mail.in) == runs * $(stat -c %s alarm.one))) ||
    fail "the import file holds more than the whole alarms"
}

run_cases
