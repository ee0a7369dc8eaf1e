#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long a run of the hold processor takes over a busy BBS's mail
# directory, and how much memory it needs, for 1,000 and 10,000 held
# messages.
#
#   bash bench/tansik_bench.sh PATH_TO_TANSIK PATH_TO_STAND_IN_DECODER \
#     PATH_TO_FBBREC
#
# For each size, a throw-away BBS tree (DOSROOT, home \FBB\) receives the
# held messages of held_mail_data.py: half of them carry a 7plus part, a
# tenth of those a first part that the stand-in decoder "assembles" (it
# exits 0 at once). Two runs are timed, each BENCH_REPEAT times (default 3)
# on a fresh copy of the tree, and the minimum wall time is shown with the
# peak resident set size:
#   collect  the first run: pass 1 lists, copies and renames every held
#            message, pass 2 starts the decoder, passes 3 and 4 test every
#            file's age (all young, nothing erased);
#   erase    a later run once every file is older than the limit: passes 3
#            and 4 erase every processed message and part. The held
#            messages without a 7plus part are held for the sysop: no pass
#            touches them, and they are all that is left.
# Time per message should stay about the same from 1,000 to 10,000 and
# memory about flat. Where strace is installed, one more copy of each tree
# is run under it for the system calls per held message (of tansik itself,
# not the decoder; standard error to /dev/null). Then two differences, each
# of a tree with BENCH_CALL_COUNT (default 200) against one without: the
# calls for a held message that carries a part (every message the second
# part of its own file, which waits: no decoder starts), held to 20; and
# the calls for each decoder start, tansik's own and its child's before the
# decoder runs (first parts alone in the part directory), held to 40.
set -uo pipefail

die() { echo "tansik_bench: $*" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
tansik=${1:-}
decoder=${2:-}
fbbrec=${3:-}
repeat=${BENCH_REPEAT:-3}
[[ -x $tansik && -x $decoder && -x $fbbrec ]] ||
  die "usage: tansik_bench.sh PATH_TO_TANSIK PATH_TO_STAND_IN_DECODER PATH_TO_FBBREC"
[[ $repeat =~ ^[1-9][0-9]*$ ]] || die "BENCH_REPEAT must be a positive number"
command -v python3 >/dev/null || die "python3 not found"
tansik=$(realpath "$tansik") decoder=$(realpath "$decoder") fbbrec=$(realpath "$fbbrec")
[[ -x /usr/bin/time ]] || die "/usr/bin/time not found (package time)"

root=$(mktemp -d "${TMPDIR:-/tmp}/tansik-bench.XXXXXX") ||
  die "cannot make a temporary directory"
trap 'rm -rf -- "$root"' EXIT

# Runs tansik in the tree $1 with the age limit $2; prints "SECONDS KBYTES".
timed_run() {
  local start end kbytes
  start=$EPOCHREALTIME
  kbytes=$(cd "$1" && DOSROOT=$1 FBB='\FBB\' /usr/bin/time -f '%M' \
    "$tansik" '\BIN\7PLUS.EXE' "$2" 2>&1 >/dev/null | tail -n 1)
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" -v k="$kbytes" 'BEGIN {printf "%.3f %s\n", b - a, k}'
}

# Runs tansik in the tree $1 with the age limit $2 under strace; prints the
# number of system calls it made.
counted_run() {
  (cd "$1" && DOSROOT=$1 FBB='\FBB\' strace -c -o "$root/calls" \
    "$tansik" '\BIN\7PLUS.EXE' "$2" >/dev/null 2>&1)
  # The total line: % time, seconds, usecs/call, calls[, errors], "total".
  awk '$NF == "total" { print $4 }' "$root/calls"
}

# The system calls of tansik in the tree $1, its children's up to their
# exec included (what starting the decoder costs, not what the decoder
# does), under strace -f.
calls_before_exec() {
  (cd "$1" && DOSROOT=$1 FBB='\FBB\' strace -f -o "$root/trace" \
    "$tansik" '\BIN\7PLUS.EXE' 30 >/dev/null 2>&1)
  awk 'NR == 1 { main = $1 }
       $2 ~ /^(---|\+\+\+|<\.\.\.)/ { next }
       $1 != main && done[$1] { next }
       { n++ }
       $1 != main && $2 ~ /^execve\(/ { done[$1] = 1 }
       END { print n + 0 }' "$root/trace"
}

# The smaller wall time of "SECONDS KBYTES" pairs, with the larger memory.
best() {
  sort -n | awk 'NR == 1 {t = $1} $2 > m {m = $2} END {printf "%s %s", t, m}'
}

printf '%-8s %-8s %10s %14s %10s\n' messages run seconds "us/message" "peak KB"
for count in ${BENCH_SIZES:-1000 10000}; do
  master=$root/master.$count
  mkdir -p "$master/BIN" "$master/FBB/mail/7plus/finished"
  cp "$decoder" "$master/BIN/7PLUS.EXE"
  python3 "$here/held_mail_data.py" "$fbbrec" "$master/FBB/mail" "$count" ||
    die "cannot write the held messages"
  collect=() erase=()
  for ((i = 0; i < repeat; i++)); do
    tree=$root/run
    rm -rf "$tree" && cp -R "$master" "$tree"
    collect+=("$(timed_run "$tree" 30)")
    find "$tree/FBB/mail" -type f -exec touch -d '60 days ago' {} +
    erase+=("$(timed_run "$tree" 30)")
    # The hold area's lock file stays, as it always does.
    left=$(find "$tree/FBB/mail" -type f ! -name HOLD.LCK | wc -l)
    kept=$(find "$tree/FBB/mail" -maxdepth 1 -type f -name '*.hld' | wc -l)
    ((left == kept && kept == count / 2)) ||
      die "$left files left after erasing, $kept of them held messages; expected only the $((count / 2)) held messages without a part"
  done
  for run in collect erase; do
    declare -n pairs=$run
    read -r seconds kbytes < <(printf '%s\n' "${pairs[@]}" | best)
    per=$(awk -v s="$seconds" -v n="$count" 'BEGIN {printf "%.1f", s * 1e6 / n}')
    printf '%-8s %-8s %10s %14s %10s\n' "$count" "$run" "$seconds" "$per" "$kbytes"
  done
  if command -v strace >/dev/null; then
    tree=$root/run
    rm -rf "$tree" && cp -R "$master" "$tree"
    calls=$(counted_run "$tree" 30)
    find "$tree/FBB/mail" -type f -exec touch -d '60 days ago' {} +
    erase_calls=$(counted_run "$tree" 30)
    awk -v c="$calls" -v e="$erase_calls" -v n="$count" 'BEGIN {
      printf "%-8s system calls per held message: collect %.1f, erase %.1f\n",
        n, c / n, e / n }'
  fi
  rm -rf "$master"
done

if command -v strace >/dev/null; then
  n=${BENCH_CALL_COUNT:-200}
  [[ $n =~ ^[1-9][0-9]*$ ]] || die "BENCH_CALL_COUNT must be a positive number"
  # An empty hold area, the floor both differences are taken from.
  empty=$root/empty
  mkdir -p "$empty/BIN" "$empty/FBB/mail/7plus/finished"
  cp "$decoder" "$empty/BIN/7PLUS.EXE"
  base=$(calls_before_exec "$empty")
  parts=$root/parts
  cp -R "$empty" "$parts"
  python3 "$here/held_mail_data.py" "$fbbrec" "$parts/FBB/mail" "$n" every ||
    die "cannot write the held messages"
  with_parts=$(calls_before_exec "$parts")
  # The same tree again: every message processed, pass 1 finds nothing, and
  # passes 3 and 4 test the same files' ages as in the first run.
  ageing=$(calls_before_exec "$parts")
  starts=$root/starts
  cp -R "$empty" "$starts"
  for ((i = 0; i < n; i++)); do
    printf ' go_7+. 001 of 001 F%07d.ZIP 0000100 1234 (7PLUS v2.1)\r\n' "$i" \
      > "$(printf '%s/FBB/mail/7plus/F%07d.P01' "$starts" "$i")"
  done
  with_starts=$(calls_before_exec "$starts")
  awk -v b="$base" -v p="$with_parts" -v a="$ageing" -v s="$with_starts" \
      -v n="$n" 'BEGIN {
    printf "system calls per held message carrying a part, taken in pass 1: %.1f (aim: 20 or fewer)\n", (p - a) / n
    printf "  and the age tests of its two files in passes 3 and 4: %.1f\n", (a - b) / n
    printf "system calls per decoder start, before the decoder runs: %.1f (aim: 40 or fewer)\n", (s - b) / n }'
fi
