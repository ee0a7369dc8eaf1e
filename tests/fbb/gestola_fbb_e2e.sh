#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# gestola_fbb_e2e.sh PATH_TO_GESTOLA - the queue feeder beside the real BBS.
# Starts Debian's FBB daemon (xfbbd) in a scratch tree with one CRON.SYS line,
# "X /path/gestola", which the daemon runs at its start in its tool directory,
# with standard output unusable (writes fail with EIO) and its own
# environment, started as FBB_START says (start_bbs.sh: debian by default,
# FBB naming the daemon's program; or hand). GESTOLA.CFG in the tool directory names a
# file that is gone; its numbered successors must move down by one. Ends with
# "N passed, N failed"; a missing BBS fails.
set -u
gestola=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fbb_lib.sh"

[[ -x $gestola ]] || give_up "usage: gestola_fbb_e2e.sh PATH_TO_GESTOLA (got '$gestola')"
needs_bbs
work=$(mktemp -d "${TMPDIR:-/tmp}/gestola-fbb-XXXXXX") || give_up "no scratch directory"
root=$work/bbs
queue=$work/queue
mkdir -p "$queue" "$work/files"
printf 'one\r\n' >"$queue/BEACON.001"
printf 'two\r\n' >"$queue/BEACON.002"
printf 'three\r\n' >"$queue/BEACON.003"
# A host path, as a sysop on Linux writes it; a comment line first.
printf '# the beacon text the BBS sends\r\n%s\r\n' "$queue/BEACON.TXT" >"$work/files/GESTOLA.CFG"
install -m 755 "$gestola" "$work/files/gestola"
printf 'X %s\n' "$work/files/gestola" >"$work/files/cron.sys"

FBB_SPEED=6 FBB_LIFETIME=120 FBB_CRON=$work/files/cron.sys \
  FBB_TOOL_FILES="$work/files/GESTOLA.CFG" \
  bash "$here/start_bbs.sh" "$root" || bbs_did_not_start $?
started_as_asked
. "$root/env.sh"

# The daemon runs CRON.SYS once it is up; wait (at most 20 s) for the run.
prefix="cd $FBB_ROOT/tool/ ; $work/files/gestola"
for _ in $(seq 1 80); do
  [[ -n $(command_runs "$prefix") ]] && break
  sleep 0.25
done
mapfile -t runs < <(command_runs "$prefix")
printf '  run: %s\n' "${runs[@]}"
((${#runs[@]} >= 1)) && ok "the BBS ran gestola from CRON.SYS in its tool directory" ||
  give_up "the BBS did not run gestola (see $root/daemon.log)"
[[ ${runs[0]} == *" => 0" ]] && ok "gestola ended with exit code 0" ||
  ko "gestola's exit code: '${runs[0]##* => }'"

want=(BEACON.TXT one BEACON.001 two BEACON.002 three)
for ((i = 0; i < ${#want[@]}; i += 2)); do
  f=$queue/${want[i]}
  [[ $(tr -d '\r' <"$f" 2>/dev/null) == "${want[i + 1]}" ]] &&
    ok "${want[i]} holds '${want[i + 1]}'" || ko "${want[i]}: '$(cat -v "$f" 2>&1)'"
done
[[ ! -e $queue/BEACON.003 ]] && ok "BEACON.003 moved away" || ko "BEACON.003 is still there"
grep -q 'Runtime error' "$root/daemon.log" && ko "gestola wrote a runtime error"
