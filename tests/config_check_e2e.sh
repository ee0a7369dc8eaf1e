#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The configuration check of the built filter, installed as Debian's BBS
# calls it (FDIR/m_filter beside m_filter.cfg), with DOSROOT unset so that
# paths are host paths, as at a real station.
# Usage: config_check_e2e.sh PATH_TO_TELVANIX
set -u
telvanix=$(realpath "$1")
source "$(dirname "$0")/e2e_lib.sh"

# FDIR with the filter and a configuration that draws no warning; the
# messages directory for the import file.
lay_station() {
  mkdir -p fdir mail
  cp "$telvanix" fdir/m_filter
  local n
  for n in $(seq 1 34); do
    case $n in
      [1-6]) echo "1 kill" ;;
      9) echo SYSOP ;;
      10) echo N0BBS ;;
      11) echo "$tree/mail/mail.in" ;;
      31) echo - ;;
      *) echo 0 ;;
    esac
  done >fdir/m_filter.cfg
}

check_as_the_bbs() {
  (cd fdir && env -u DOSROOT "$@" ./m_filter --check >"$tree.out" 2>"$tree.err")
  code=$?
  out=$(cat "$tree.out")
  err=$(cat "$tree.err")
}

case_home_set_to_the_messages_directory() {
  lay_station
  check_as_the_bbs env FBB="$tree/mail"
  expect_code 0
  [[ -z $out ]] || fail "standard output: '$out'"
  [[ $err == *"m_filter.CFG: found as m_filter.CFG"* ]] || fail "$err"
  [[ $err == *"No warnings."* ]] || fail "$err"
}

# Without FBB the home is /FBB/, where the alarm of a missing configuration
# would go; on a station that has no such directory the check says so.
case_home_unset() {
  if [[ -e /FBB ]]; then echo "  /FBB exists here: case not run" >&2; return 0; fi
  lay_station
  check_as_the_bbs env -u FBB
  expect_code 1
  [[ $err == *"a missing configuration could not alarm the sysop"* ]] ||
    fail "$err"
}

case_configuration_missing() {
  lay_station
  rm fdir/m_filter.cfg
  check_as_the_bbs env FBB="$tree/mail"
  expect_code 2
  [[ $err == *"m_filter.CFG: not found"* ]] || fail "$err"
  expect_missing mail/mail.in
}

# The complete file of the manual's configuration page is consistent: its
# line 34 does not ask for a 7plus test that line 31 leaves blind.
case_manual_complete_file_is_consistent() {
  lay_station
  awk '/^## A complete file/ { on = 1; next } on && /^## / { exit }
       on && /^    / { print substr($0, 5) }' \
    "$(dirname "$0")/../docs/telvanix-cfg.md" >fdir/m_filter.cfg
  (($(wc -l <fdir/m_filter.cfg) == 34)) || fail "the manual's file has $(wc -l <fdir/m_filter.cfg) lines"
  check_as_the_bbs env FBB="$tree/mail"
  [[ $err == *"34 SevenPlusExitCode"* ]] || fail "$err"
  [[ $err != *"line 34 gives"* && $err != *"error:"* ]] || fail "$err"
}

run_cases
