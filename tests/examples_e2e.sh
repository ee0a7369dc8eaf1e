#!/usr/bin/env bash
# The sample BBS tree of examples/: its configuration passes the check with
# only the warnings its notes explain, and the demo runs the life cycle on it.
# Usage: examples_e2e.sh EXAMPLES_DIR TELVANIX TANSIK KIVO GESTOLA STAND_IN
set -u
examples=$(realpath "$1")
export TELVANIX=$2 TANSIK=$3 KIVO=$4 GESTOLA=$5 STAND_IN_DECODER=$6
source "$(dirname "$0")/e2e_lib.sh"

case_sample_configuration_warns_only_as_its_notes_say() {
  cp -R "$examples/bbs/." .
  bash "$examples/make-dirmes.sh" FBB/system/dirmes.sys || fail "no dirmes.sys"
  cd FBB || fail "no FBB"
  FBB='\FBB\' run "$TELVANIX" --check
  expect_code 1
  local warned
  warned=$(awk '/^ *[0-9]+ [A-Z]/ { line = $1 } /warning:/ { print line }' \
    <<<"$err" | tr '\n' ' ')
  [[ $warned == "1 3 4 5 6 34 " ]] || fail "warnings under lines: $warned"
  [[ $err == *"6 warnings, shown above."* ]] || fail "console: $err"
}

case_demo_runs_the_life_cycle() {
  DEMO_KEEP= run bash "$examples/demo.sh" "$examples/bbs"
  expect_code 0
  local want
  for want in 'is a STAND-IN' 'Release the file "LOGGER.ZIP"?' \
    'kivo: FI 4711_K1AAA -' 'kivo: No files to release!' \
    'kivo: 2 files wait for release.' \
    '35 VerdictLog             on, 64 KB' \
    'Held message \FBB\mail\676A1B2C.hld (DOS, 194-byte record):' \
    'MAPS.ZIP: parts 1 of 3 present; missing 2, 3' \
    'LOGGER.ZIP, 164 bytes: carried by 676A1B2C.H7P' \
    '9 messages in the log' \
    'The sample tree '"$examples/bbs"' was not changed.'; do
    [[ $out == *"$want"* ]] || fail "the demo did not show: $want"
  done
  # The re-imported message passes.
  grep -A2 "m_000107.mes' B K1AAA ALL 0" "$tree.out" |
    grep -q 'Exit code 0: the BBS accepts the message.' ||
    fail "the released message did not pass"
  [[ -z $(git -C "$examples" status --porcelain -- bbs 2>/dev/null) ]] ||
    fail "the sample tree was changed"
}

run_cases
