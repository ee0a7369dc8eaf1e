#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The message filter killed (SIGKILL, as by the BBS's timeout, a crash or a
# power cut) in the middle of rewriting a large message, then run again on
# the same message, as the BBS would.
# Usage: telvanix_kill_e2e.sh PATH_TO_TELVANIX
set -u
telvanix=$(realpath "$1")
source "$(dirname "$0")/e2e_lib.sh"
unset FBB

# A 34-line TELVANIX.CFG with the rewrite on (line 29).
rewrite_config() {
  local n
  mkdir -p FBB
  for ((n = 1; n <= 34; n++)); do
    case $n in 1) echo 4 ;; 10) echo N0BBS ;; 29) echo 1 ;; *) echo ;; esac
  done >FBB/TELVANIX.CFG
}

# About 24 MB in lines ended by LF alone, under a lower-case routing line:
# the rewrite changes both, so received and rewritten text differ.
large_message() {
  mkdir -p FBB/mail
  { printf 'r:970603/1234Z @:N0BBS.#MN.USA.NOAM #:101\n'
    yes 'A long bulletin line of plain text, the same again and again' |
      head -n 400000; } >"$1"
}

# Size of a file, 0 while it does not exist.
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Starts the filter, waits (bounded) until its working copy holds at least
# $1 bytes (-1: do not wait), kills it, and reaps it.
kill_at() {
  local bytes=$1 tries=0
  DOSROOT="$tree" "$telvanix" '\FBB\MAIL\M_000101.MES' B N0CALL ALL 0 \
    </dev/null >/dev/null 2>&1 &
  local pid=$!
  if ((bytes >= 0)); then
    while kill -0 "$pid" 2>/dev/null &&
      (($(size_of FBB/mail/m_000101.TEL) + $(size_of FBB/mail/M_000101.TEL) < bytes)) &&
      ((tries++ < 6000)); do
      sleep 0.005
    done
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Whatever the moment of the kill, the message's own name holds the
# received text or the rewritten text, whole; the next run completes it.
case_killed_rewrite_never_loses_the_message() {
  rewrite_config
  large_message received
  cp received FBB/mail/m_000101.mes
  run "$telvanix" '\FBB\MAIL\M_000101.MES' B N0CALL ALL 0
  expect_code 0
  mv FBB/mail/m_000101.mes rewritten
  cmp -s received rewritten && fail "the rewrite changed nothing"
  local at
  for at in -1 0 1 1048576 8388608 16777216; do
    cp received FBB/mail/m_000101.mes
    kill_at "$at"
    cmp -s FBB/mail/m_000101.mes received || cmp -s FBB/mail/m_000101.mes rewritten ||
      fail "killed at $at bytes: the message holds $(size_of FBB/mail/m_000101.mes) bytes of neither text"
    run "$telvanix" '\FBB\MAIL\M_000101.MES' B N0CALL ALL 0
    expect_code 0
    cmp -s FBB/mail/m_000101.mes rewritten ||
      fail "killed at $at bytes, run again: the message is not the rewritten text"
    [[ $(ls FBB/mail) == m_000101.mes ]] ||
      fail "killed at $at bytes, run again: FBB/mail holds $(ls FBB/mail | tr '\n' ' ')"
  done
}

run_cases
