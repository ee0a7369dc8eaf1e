#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end cases of the queue feeder.
# Usage: gestola_e2e.sh PATH_TO_GESTOLA
set -u
gestola=$1
source "$(dirname "$0")/e2e_lib.sh"

case_queue_moves_down() {
  lay GESTOLA.CFG '# the outgoing queue\r\nOUT.TXT\r\n'
  lay OUT.001 one
  lay OUT.002 two
  lay OUT.003 three
  run "$gestola"
  expect_code 0
  expect_silent
  expect_file OUT.TXT one
  expect_file OUT.001 two
  expect_file OUT.002 three
  expect_missing OUT.003
}

# A rooted name lies below DOSROOT; the base is cut at the first dot.
case_rooted_name() {
  lay GESTOLA.CFG '\\SPOOL.D\\OUT.TXT  spool\n'
  mkdir SPOOL.D
  lay SPOOL.001 one
  lay SPOOL.002 two
  run "$gestola"
  expect_code 0
  expect_file SPOOL.D/OUT.TXT one
  expect_file SPOOL.001 two
  expect_missing SPOOL.002
}

case_watched_file_present() {
  lay GESTOLA.CFG 'OUT.TXT\r\n'
  lay OUT.TXT current
  lay OUT.001 one
  run "$gestola"
  expect_code 0
  expect_silent
  expect_file OUT.TXT current
  expect_file OUT.001 one
}

case_missing_config() {
  lay OUT.001 one
  run "$gestola"
  expect_code 1
  expect_silent
  expect_missing OUT.TXT
  expect_file OUT.001 one
}

case_no_setting_line() {
  lay GESTOLA.CFG '# OUT.TXT\r\n#\r\n'
  lay OUT.001 one
  run "$gestola"
  expect_code 1
  expect_silent
  expect_missing OUT.TXT
  expect_file OUT.001 one
}

run_cases
