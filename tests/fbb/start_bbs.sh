#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# start_bbs.sh ROOT - builds a self-contained tree of Debian's FBB BBS (package
# fbb, daemon xfbbd) in ROOT and starts the daemon headless, with one telnet
# port that nobody uses and no AX.25 ports. ROOT must not exist or be empty;
# nothing outside it is written.
#
# Environment (all optional):
#   FBB_BBS           the BBS's callsign                         default N0BBS
#   FBB_SYSOP         the sysop's callsign                       default N0SYS
#   FBB_SPEED         N > 1: run the daemon under libfaketime "+0 xN", so that
#                     its minute (the import file is polled once a minute)
#                     passes N times faster. Needs the package faketime.
#   FBB_HOUR_IN       N: the daemon's clock starts N of its seconds before the
#                     next full hour of local time, when the BBS runs its
#                     cron.sys again (needs the package faketime)
#   FBB_FILTER        program to install as the message filter FDIR/m_filter
#   FBB_FILTER_FILES  further files (one a line, so that a path may hold a
#                     blank) to copy into FDIR, the filter's current
#                     directory
#   FBB_CRON          file to install as the BBS's cron.sys (default: none
#                     of its timed commands)
#   FBB_TOOL_FILES    files (one a line) to copy into TDIR, where the
#                     cron.sys commands run
#   FBB_PG            programs (one NAME=FILE a line) to install as PG
#                     programs PGDIR/NAME
#   FBB_NETNS         auto (default): run the daemon in a private network
#                     namespace when that works here, else on the host's
#                     network; yes: namespace or fail; no: host network
#   FBB_TELNET_PORT, FBB_CONSOLE_PORT   ports on the host's network (only
#                     without a namespace)            default 16347, 13347
#   FBB_LIFETIME      seconds after which the daemon is stopped whatever
#                     happens to its starter                     default 600
#   FBB_START         debian (default): the daemon gets the environment
#                     Debian's start script /usr/sbin/fbb gives it, which
#                     every filter, PG and cron.sys program inherits:
#                     FBB=/usr/sbin/xfbbd (the daemon's program), CONFDIR=
#                     /etc/ax25/fbb, DATADIR, FBBDIR, LIBDIR, SBINDIR,
#                     DOSDIR, MAILIN (the import file), FBBLOG, TZ, PATH with
#                     LIBDIR/tool first, and no FBBCONF; ROOT/etc is bound
#                     over /etc/ax25/fbb in a private mount namespace, so the
#                     daemon and the programs read ROOT/etc/fbb.conf where
#                     the BBS's default and CONFDIR put it (needs root).
#                     hand: started by hand, with FBBCONF=ROOT/etc/fbb.conf
#                     and neither FBB nor DOSROOT
#   XFBBD             the daemon                     default xfbbd from PATH
#
# On success (exit 0): ROOT/env.sh holds the paths for the other scripts,
# ROOT/daemon.env the daemon's variables of the BBS layout,
# ROOT/xfbbd.pid the PID to stop (stop_bbs.sh ROOT), ROOT/daemon.log the
# daemon's -v log: one "Debug: command = {...}" and "Debug: exit code = N"
# per external command it runs. Every wait is bounded.
set -euo pipefail

ROOT=${1:?usage: start_bbs.sh ROOT}
BBS=${FBB_BBS:-N0BBS}
SYSOP=${FBB_SYSOP:-N0SYS}
SPEED=${FBB_SPEED:-1}
NETNS=${FBB_NETNS:-auto}
TPORT=${FBB_TELNET_PORT:-16347}
CPORT=${FBB_CONSOLE_PORT:-13347}
LIFETIME=${FBB_LIFETIME:-600}
START=${FBB_START:-debian}

die() {
  echo "start_bbs: $*" >&2
  exit 1
}

XFBBD=${XFBBD:-$(command -v xfbbd || echo /usr/sbin/xfbbd)}
[[ -x $XFBBD ]] || die "the BBS daemon xfbbd is not installed: apt-get install -y fbb"
case $START in
  debian)
    [[ -d /etc/ax25/fbb ]] || die "FBB_START=debian: /etc/ax25/fbb is missing (package fbb)"
    # The bind over /etc/ax25/fbb is made in a mount namespace of the
    # daemon's own: as root a plain one; as an ordinary user one inside a
    # user namespace that maps the user to root there, where the bind is
    # allowed. Where neither can be made (a chroot whose / is no mount point
    # refuses the private propagation), the start is skipped, never made with
    # a bind that could reach the host's /etc.
    if unshare -m --propagation private true 2>/dev/null; then
      MOUNT_NS=(unshare -m --propagation private)
    elif unshare -rm --propagation private true 2>/dev/null; then
      MOUNT_NS=(unshare -rm --propagation private)
    else
      echo "start_bbs: FBB_START=debian needs a private mount namespace (unshare -m as root, or unshare -rm with user namespaces), which cannot be made here" >&2
      exit 77
    fi
    ;;
  hand) ;;
  *) die "FBB_START must be debian or hand" ;;
esac

# --- a fresh tree; never reuse or delete a directory with something in it ---
if [[ -e $ROOT ]]; then
  [[ -d $ROOT && -z $(ls -A "$ROOT") ]] || die "$ROOT exists and is not empty"
fi
mkdir -p "$ROOT"
ROOT=$(cd "$ROOT" && pwd)
E=$ROOT/etc D=$ROOT/data FDIR=$ROOT/filter
mkdir -p "$E" "$D" "$FDIR" "$ROOT/pg" "$ROOT/server" "$ROOT/tool"
cp -a /etc/ax25/fbb/. "$E/"
rm -f "$E/port.sys.sample"
for d in mail binmail; do
  for n in 0 1 2 3 4 5 6 7 8 9; do mkdir -p "$D/$d/mail$n"; done
done
mkdir -p "$D/oldmail" "$D/log" "$D/sat" "$D/wp" "$D/docs" "$D/fbbdos/yapp"

# Every path key points into ROOT (the built-in defaults lie below
# /var/ax25/fbb). At the housekeeping hour the daemon exits with code 3 for its
# wrapper to run maintenance: 99 never comes. warning = 0 and an empty
# reject.sys keep the BBS from adding messages of its own.
cat >"$E/fbb.conf" <<EOF
version = FBB7.0.11
callsign = $BBS.TEST.USA.NA
ssid = 0
qraloc = JN03QL
city = Testville
name = Tester
sysop = $SYSOP
data = $D
config = $E
messages = $D/mail
compressed = $D/binmail
fbbdos = *,*,$D/fbbdos,*,*,*,*,*
yapp = $D/fbbdos/yapp
docs = $D/docs
pg = $ROOT/pg
fdir = $FDIR
sdir = $ROOT/server
tdir = $ROOT/tool
import = $D/mail/mail.in
logs = OK
test = NO
askinfo = NO
housekeeping = 99
timeout = 30 30
warning = 0
EOF

printf -v THEX '%X' "$TPORT"
cat >"$E/port.sys" <<EOF
# FBB7.0.11 - test BBS: one telnet port, nothing else
#Ports TNCs
 1     1
#Com Interface Address Baud
 1   9         $THEX    0
#TNC NbCh Com MultCh Pacln Maxfr NbFwd MxBloc M/P-Fwd Mode Freq
 0   0    0   0      0     0     0     0      00/01   ----  File-fwd.
 1   4    1   0      250   2     1     10     00/60   TUY   Telnet
# End of file.
EOF
printf '# test BBS\nconsolepw\n' >"$E/passwd.sys"
printf '# test BBS: no reject or hold rules\n' >"$E/reject.sys"
if [[ -n ${FBB_CRON:-} ]]; then
  cp "$FBB_CRON" "$E/cron.sys"
else
  printf '# test BBS: no timed commands\n' >"$E/cron.sys"
fi

if [[ -n ${FBB_FILTER:-} ]]; then
  install -m 755 "$FBB_FILTER" "$FDIR/m_filter"
fi
while IFS= read -r f; do [[ -z $f ]] || cp "$f" "$FDIR/"; done <<<"${FBB_FILTER_FILES:-}"
while IFS= read -r f; do [[ -z $f ]] || cp "$f" "$ROOT/tool/"; done <<<"${FBB_TOOL_FILES:-}"
while IFS= read -r p; do
  [[ -z $p ]] || install -m 755 "${p#*=}" "$ROOT/pg/${p%%=*}"
done <<<"${FBB_PG:-}"

# --- the network: a private namespace keeps the daemon's 0.0.0.0 listeners
# out of reach and its ports from colliding with anything ----------------
NS=()
case $NETNS in
  yes | auto)
    # The daemon's loopback is brought up, as a BBS has it; a namespace
    # without it is a failed start, not one to go on with unseen.
    if unshare -n true >/dev/null 2>&1; then
      command -v ip >/dev/null ||
        die "ip(8) is missing, needed to bring up the private network's loopback: apt-get install -y iproute2 (tools/ensure-deps installs it)"
      unshare -n ip link set lo up 2>"$ROOT/netns.err" ||
        die "ip link set lo up fails in a private network namespace: $(cat "$ROOT/netns.err")"
      NS=(unshare -n sh -c 'ip link set lo up || exit 96; exec "$@"' netns)
    elif [[ $NETNS == yes ]]; then
      die "no private network namespace here (unshare -n, ip link)"
    fi
    ;;
  no) ;;
  *) die "FBB_NETNS must be auto, yes or no" ;;
esac
if ((${#NS[@]} == 0)); then
  port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
  port_busy "$TPORT" && die "port $TPORT is in use (set FBB_TELNET_PORT)"
  port_busy "$CPORT" && die "port $CPORT is in use (set FBB_CONSOLE_PORT)"
fi

FT=()
if [[ $SPEED != 1 || -n ${FBB_HOUR_IN:-} ]]; then
  LIBFT=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -1 || true)
  [[ -n $LIBFT ]] || die "FBB_SPEED=$SPEED needs libfaketime: apt-get install -y faketime"
  OFFSET=0
  if [[ -n ${FBB_HOUR_IN:-} ]]; then
    # Seconds to the next full hour, less FBB_HOUR_IN, taken as late as can be.
    now=$((10#$(date +%M) * 60 + 10#$(date +%S)))
    OFFSET=$(((3600 - now - FBB_HOUR_IN + 7200) % 3600))
  fi
  FT=(env "LD_PRELOAD=$LIBFT" "FAKETIME=+$OFFSET x$SPEED")
fi

cat >"$ROOT/env.sh" <<EOF
FBB_ROOT=$ROOT
FBBCONF=$E/fbb.conf
FBB_DATA=$D
FBB_MESSAGES=$D/mail
FBB_IMPORT=$D/mail/mail.in
FBB_FDIR=$FDIR
FBB_SPEED=$SPEED
FBB_TELNET_PORT=$TPORT
FBB_CONSOLE_PORT=$CPORT
FBB_NETNS_USED=$( ((${#NS[@]})) && echo yes || echo no)
FBB_START=$START
EOF

# The daemon's environment: no DOSROOT (host paths are taken as they are);
# by hand no FBB, FBBCONF naming the configuration; the Debian way exactly
# what the start script exports, FBBCONF unset.
CLEAN=(env -u DOSROOT -u FBB "FBBCONF=$E/fbb.conf")
START_ENV=(env -u DOSROOT -u FBB "FBBCONF=$E/fbb.conf")
if [[ $START == debian ]]; then
  # The script's own values where it is there.
  LIB=$(sed -n 's/^LIBDIR=//p' /usr/sbin/fbb 2>/dev/null | head -1)
  SBIN=$(sed -n 's/^SBINDIR=//p' /usr/sbin/fbb 2>/dev/null | head -1)
  LIB=${LIB:-/usr/lib/x86_64-linux-gnu/fbb} SBIN=${SBIN:-/usr/sbin}
  # bash -c: the bind is made inside the namespace, then the rest runs there.
  START_ENV=("${MOUNT_NS[@]}" bash -c
    'mount --bind "$1" /etc/ax25/fbb || exit 97; shift; exec "$@"' debian "$E"
    env -u DOSROOT -u FBBCONF "FBB=$SBIN/xfbbd" CONFDIR=/etc/ax25/fbb
    "DATADIR=$D" "FBBDIR=$D" "LIBDIR=$LIB" "SBINDIR=$SBIN" "DOSDIR=$D/fbbdos"
    "MAILIN=$D/mail/mail.in" "FBBLOG=$ROOT/daemon.log" TZ=/etc/localtime
    "PATH=$LIB/tool:$SBIN:$PATH")
fi

# --- first run: for every missing data file xfbbd asks "(Y/N) ?" on standard
# input, and spins forever at its end. -i answers, creates them and returns 2.
set +e
(cd "$D" && yes Y | "${CLEAN[@]}" timeout 60 "$XFBBD" -i -v >"$ROOT/init.log" 2>&1)
rc=$?
set -e
((rc == 2)) || {
  tail -20 "$ROOT/init.log" >&2
  die "xfbbd -i returned $rc (want 2)"
}

# --- the daemon. Each wrapper execs the next, except timeout, which stays as
# the PID to stop: it runs the daemon in a process group of its own, passes
# SIGTERM on, and ends the daemon after LIFETIME s even if nobody stops it.
# faketime comes after timeout, so only the daemon's clock runs fast.
# stdbuf -oL: the -v log is block-buffered otherwise.
# daemon.env: the variables of the BBS's layout that the daemon, and every
# program it starts, has ("NAME=value", or "NAME unset").
(cd "$D" && exec "${NS[@]}" "${START_ENV[@]}" bash -c '
  for v in FBB FBBCONF CONFDIR DATADIR FBBDIR LIBDIR SBINDIR DOSDIR MAILIN \
    FBBLOG TZ PATH DOSROOT; do
    if [[ -v $v ]]; then echo "$v=${!v}"; else echo "$v unset"; fi
  done >"$0"
  exec "$@"' "$ROOT/daemon.env" timeout -k 5 "$LIFETIME" \
  "${FT[@]}" stdbuf -oL "$XFBBD" -v -p "$CPORT" </dev/null >"$ROOT/daemon.log" 2>&1) &
PID=$!
echo "$PID" >"$ROOT/xfbbd.pid"

for _ in $(seq 1 80); do # at most 20 s
  kill -0 "$PID" 2>/dev/null || {
    tail -20 "$ROOT/daemon.log" >&2
    die "xfbbd ended at start"
  }
  if grep -q 'xfbbd ready and running' "$ROOT/daemon.log"; then
    echo "xfbbd running (pid $PID, clock x$SPEED, private network: $( ((${#NS[@]})) && echo yes || echo no)) in $ROOT"
    exit 0
  fi
  sleep 0.25
done
die "xfbbd not ready after 20 s (see $ROOT/daemon.log)"
