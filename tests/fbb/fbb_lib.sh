# SPDX-License-Identifier: GPL-3.0-or-later
# fbb_lib.sh - what the tests against the real BBS share; sourced, not run.
# Defines ok, ko, skip, give_up and needs_bbs, and a trap that stops the
# daemon started in $root (stop_bbs.sh), keeps the scratch tree $work when a
# check failed and prints "N passed, N failed[, N skipped]". The script sets
# $work and $root once it has made them.
fbb_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pass=0 fail=0 skipped=0 work='' root=''
ok() {
  echo "ok   - $*"
  pass=$((pass + 1))
}
ko() {
  echo "FAIL - $*"
  fail=$((fail + 1))
}
# skip MESSAGE: a check that cannot run with what this build has.
skip() {
  echo "skip - $*"
  skipped=$((skipped + 1))
}
finish() {
  trap - EXIT
  [[ -n $root ]] && bash "$fbb_here/stop_bbs.sh" "$root"
  if [[ -n $work ]]; then
    if ((fail == 0)); then
      rm -rf "$work"
    else
      echo "the BBS tree and its logs are kept in $work"
    fi
  fi
  echo "$pass passed, $fail failed$( ((skipped)) && echo ", $skipped skipped")"
  # exit without a number would give the status from before the trap.
  local status=1
  ((fail == 0 && pass > 0)) && status=0
  exit "$status"
}
# skip_all MESSAGE: the test cannot run here at all (exit 77, which ctest
# counts as skipped); it says why.
skip_all() {
  trap - EXIT
  [[ -n $root ]] && bash "$fbb_here/stop_bbs.sh" "$root"
  [[ -n $work ]] && rm -rf "$work"
  echo "SKIP: $*"
  exit 77
}
# bbs_did_not_start STATUS: start_bbs.sh ended with STATUS; 77 says that the
# start asked for cannot be made here.
bbs_did_not_start() {
  (($1 == 77)) &&
    skip_all "the BBS cannot be started the Debian way here: it needs a private mount namespace (unshare -m as root, or unshare -rm with user namespaces)"
  give_up "the BBS did not start"
}
# give_up MESSAGE: a step that the rest depends on went wrong.
give_up() {
  ko "$*"
  finish
}
trap finish EXIT
trap 'give_up "interrupted"' INT TERM HUP

# needs_bbs: the daemon and libfaketime are installed, else the test fails.
needs_bbs() {
  XFBBD=${XFBBD:-$(command -v xfbbd || echo /usr/sbin/xfbbd)}
  export XFBBD
  [[ -x $XFBBD ]] ||
    give_up "the BBS daemon xfbbd is not installed; this test runs against it:" \
      "apt-get install -y fbb faketime (tools/ensure-deps installs both)"
  compgen -G '/usr/lib/*/faketime/libfaketime.so.1' >/dev/null ||
    [[ -f /usr/lib/faketime/libfaketime.so.1 ]] ||
    give_up "libfaketime is not installed; the test runs the BBS's clock fast with it:" \
      "apt-get install -y faketime (tools/ensure-deps installs it)"
}

# started_as_asked: the daemon (and so every program it starts) has the
# environment FBB_START asked start_bbs.sh for; run after it and env.sh.
started_as_asked() {
  local envfile=$root/daemon.env
  case ${FBB_START:-debian} in
    debian)
      grep -qx 'FBB=/usr/sbin/xfbbd' "$envfile" &&
        grep -qx 'CONFDIR=/etc/ax25/fbb' "$envfile" &&
        grep -qx 'FBBCONF unset' "$envfile" &&
        grep -q '^MAILIN=/' "$envfile" &&
        ok "the daemon runs with the environment of Debian's start script (FBB=/usr/sbin/xfbbd, CONFDIR, MAILIN, no FBBCONF)" ||
        give_up "the daemon lacks the environment of Debian's start script: $(tr '\n' ' ' <"$envfile" 2>&1)"
      ;;
    hand)
      grep -qx 'FBB unset' "$envfile" && grep -q '^FBBCONF=/' "$envfile" &&
        ok "the daemon runs as started by hand (no FBB, FBBCONF naming its configuration)" ||
        give_up "the daemon was not started as by hand: $(tr '\n' ' ' <"$envfile" 2>&1)"
      ;;
  esac
}

# command_runs PREFIX: each external command of the daemon's -v log that
# begins with PREFIX, as "REST => EXIT CODE".
command_runs() {
  awk -v cmd="$1" '
    /^Debug: command = \{/ { c = substr($0, 19); want = index(c, cmd) == 1; next }
    want && /^Debug: exit code = / { print substr(c, length(cmd) + 1) " => " $5; want = 0 }
  ' "$root/daemon.log" | sed 's/ <\/dev\/null.*}//; s/}$//'
}
