#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The memory the hold processor and the release command take for one held
# message of about 1 GB whose 7plus part starts at its top: tansik copies the
# part into the part store, kivo re-imports the message into mail.in. Shows
# each program's largest resident size (GNU time) and its time.
# Usage: long_message_bench.sh TANSIK KIVO FBBREC [MEGABYTES]
set -eu
tansik=$(realpath "$1")
kivo=$(realpath "$2")
fbbrec=$(realpath "$3")
megabytes=${4:-1000}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
# 63 bytes a line.
{
  printf ' go_7+. 001 of 001 PROG.ZIP 0000100 1234 (7PLUS v2.1)\r\n'
  yes "$(printf '%062d' 0)" | head -n $((megabytes * 1000000 / 63))
} | "$fbbrec" --layout dos held held.bytes type=B status=N route=WW \
  from=N0CALL to=ALL bid=BIG title=Big
echo "held message: $(($(stat -c %s held.bytes) / 1000000)) MB"

measure() {
  /usr/bin/time -f "$1: %M KB largest resident, %e s, exit code %x" \
    env FBB='\FBB\' DOSROOT="$tree" "${@:2}" 2>&1 >/dev/null | tail -1
}

rm -rf FBB && mkdir -p FBB/mail/7plus/finished && mv held.bytes FBB/mail/M.hld
measure tansik "$tansik" '\NO\7PLUS.EXE' 30
rm -rf FBB/mail/7plus/PROG.P01
mkdir -p FBB/mail/7plus/finished && printf file >FBB/mail/7plus/finished/PROG.ZIP
measure kivo "$kivo" N0CALL-0 0 8 0 Y
