#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# import_mail.sh ROOT FILE [TIMEOUT_S] - hands FILE, messages in the BBS's
# import form, to the daemon of ROOT as its import file, in one step (a
# rename), and waits until the daemon has taken it: it deletes the file after
# the import. The daemon looks once a minute of its clock (10 s at FBB_SPEED
# 6). One message of the import form:
#     SP N0SYS < N0ABC
#     Title
#     text lines...
#     /EX
# Exit code 0 taken, 1 not taken within TIMEOUT_S (default 75 s of the
# daemon's clock, plus 15 s), 2 usage.
set -u
ROOT=${1:-}
SRC=${2:-}
[[ -n $ROOT && -f $SRC && -f $ROOT/env.sh ]] || {
  echo "usage: import_mail.sh ROOT FILE [TIMEOUT_S]" >&2
  exit 2
}
. "$ROOT/env.sh"
TMO=${3:-$((75 / (FBB_SPEED > 0 ? FBB_SPEED : 1) + 15))}
end=$((SECONDS + TMO))

while [[ -e $FBB_IMPORT ]]; do # an earlier import still waits
  ((SECONDS < end)) || {
    echo "import_mail: $FBB_IMPORT still waits from before" >&2
    exit 1
  }
  sleep 0.2
done
tmp=$(dirname "$FBB_IMPORT")/.import.$$
cat "$SRC" >"$tmp" && mv "$tmp" "$FBB_IMPORT" || exit 1
start=$SECONDS
while [[ -e $FBB_IMPORT ]]; do
  ((SECONDS < end)) || {
    echo "import_mail: not taken within ${TMO} s" >&2
    exit 1
  }
  sleep 0.2
done
echo "import file taken after about $((SECONDS - start)) s"
