#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the sample message directory (dirmes.sys) from messages.txt:
#   bash examples/make-dirmes.sh OUTPUT
# The file holds records of the DOS layout: record 0 carries the highest
# message number, record n the header of the n-th sample message. The records
# are written by the suite's record tool fbbrec: FBBREC names it, else the one
# built in build/ beside this folder.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
out=${1:?usage: make-dirmes.sh OUTPUT}
table="$here/messages.txt"
# The test command's build, else the demo's.
fbbrec=${FBBREC:-}
if [[ -z $fbbrec ]]; then
  for fbbrec in "$here/../build/tools/fbbrec" "$here/../build-demo/tools/fbbrec"; do
    [[ -x $fbbrec ]] && break
  done
fi
if [[ ! -x $fbbrec ]]; then
  echo "make-dirmes: no record tool at $fbbrec: build it" \
    "(./suite demo, or cmake --build build --target fbbrec) or set FBBREC" >&2
  exit 1
fi

record() { "$fbbrec" --layout dos record "$out" "$@"; }

highest=0
while IFS='|' read -r rec num _; do
  [[ -z $rec || $rec == \#* ]] && continue
  ((num > highest)) && highest=$num
done <"$table"

mkdir -p "$(dirname "$out")"
: >"$out"
# Record 0: zero bytes but for the highest message number.
record 0 "number=$highest"
expected=1
while IFS='|' read -r rec num type from to route bid title _; do
  [[ -z $rec || $rec == \#* ]] && continue
  if ((rec != expected)); then
    echo "make-dirmes: records must be numbered 1, 2, ... in order" >&2
    exit 1
  fi
  record "$rec" "type=$type" status=N "number=$num" "route=$route" \
    "from=$from" "to=$to" "bid=$bid" "title=$title"
  expected=$((expected + 1))
done <"$table"
