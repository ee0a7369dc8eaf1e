#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# stop_bbs.sh ROOT - stops the daemon that start_bbs.sh started in ROOT, by the
# PID in ROOT/xfbbd.pid only: SIGTERM, then SIGKILL to it and its process
# group after 15 s. Safe to call twice.
ROOT=${1:?usage: stop_bbs.sh ROOT}
[[ -f $ROOT/xfbbd.pid ]] || exit 0
PID=$(cat "$ROOT/xfbbd.pid")
if kill -0 "$PID" 2>/dev/null; then
  kill -TERM "$PID" 2>/dev/null
  for _ in $(seq 1 60); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$PID" 2>/dev/null; then
    # timeout leads the daemon's process group: end the group, then it.
    kill -KILL -- "-$PID" 2>/dev/null
    kill -KILL "$PID" 2>/dev/null
    echo "xfbbd ($PID) killed after 15 s"
  else
    echo "xfbbd ($PID) stopped"
  fi
fi
rm -f "$ROOT/xfbbd.pid"
