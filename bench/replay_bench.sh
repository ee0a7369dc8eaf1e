#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long `telvanix --replay --config DIR` takes over the mail a BBS keeps,
# set against running the filter once per message as the BBS does.
#
#   bash bench/replay_bench.sh PATH_TO_TELVANIX
#
# Builds a throw-away DOSROOT with BENCH_MESSAGES (default 100000) stored
# bulletins of about 2 KB (bench/replay_data.py: the filter benchmark's 250
# listed and 40 squeezed words, texts clean of them) and a candidate word
# list with one word more. Times the replay with the candidate (every
# message judged twice, live and candidate) on 4 cores (taskset, where the
# machine has them) and on all, after one untimed run that warms the cache,
# with the CPU time and the peak memory of the replay's own process; then
# BENCH_SAMPLE (default 1000) runs of the filter, one process per message,
# whose time per run stands for the filter run once per message for both
# configurations. Wall times of one run each; CPU times include the
# workers'.
#
# Set BENCH_KEEP=1 to keep the tree.
set -uo pipefail

die() { echo "replay_bench: $*" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
telvanix=${1:-}
messages=${BENCH_MESSAGES:-100000}
sample=${BENCH_SAMPLE:-1000}
[[ -n $telvanix ]] || die "usage: replay_bench.sh PATH_TO_TELVANIX"
[[ -x $telvanix ]] || die "$telvanix is not an executable file (build it first)"
telvanix=$(realpath "$telvanix")
[[ $messages =~ ^[1-9][0-9]*$ ]] || die "BENCH_MESSAGES must be a positive number"
[[ $sample =~ ^[1-9][0-9]*$ ]] || die "BENCH_SAMPLE must be a positive number"
((sample <= messages)) || sample=$messages
[[ -x /usr/bin/time ]] || die "/usr/bin/time (GNU time) is needed"
command -v python3 >/dev/null || die "python3 not found"

root=$(mktemp -d "${TMPDIR:-/tmp}/replay-bench.XXXXXX") ||
  die "cannot make a temporary directory"
if [[ ${BENCH_KEEP:-} == 1 ]]; then
  trap 'echo "The tree is kept in $root"' EXIT
else
  trap 'rm -rf -- "$root"' EXIT
fi
echo "Writing $messages stored messages ..."
python3 "$here/replay_data.py" "$root" "$messages" ||
  die "cannot write the benchmark files"
cd "$root/FBB" || die "no FBB below $root"
bbs=(env DOSROOT="$root" FBB='\FBB\' FBBCONF=/no-fbb.conf)

# One timed replay: "wall user+sys maxrss" on standard output.
replay() {
  /usr/bin/time -o "$root/time.txt" -f '%e %U %S %M' "$@" "${bbs[@]}" \
    "$telvanix" --replay --config '\try' >/dev/null 2>&1
  tail -n 1 "$root/time.txt" | awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }'
}

"${bbs[@]}" "$telvanix" --replay --config '\try' >/dev/null 2>"$root/replay.txt"
(($? <= 1)) || die "the replay failed: $(tail -n 3 "$root/replay.txt")"
grep -q "^$messages messages replayed" "$root/replay.txt" ||
  die "the replay did not replay every message: $(grep 'messages replayed' "$root/replay.txt")"
cores=$(nproc)
read -r wall_all cpu_all rss_all < <(replay)
if ((cores >= 4)) && command -v taskset >/dev/null; then
  read -r wall_4 cpu_4 rss_4 < <(replay taskset -c 0-3)
else
  wall_4=- cpu_4=- rss_4=-
fi

# The filter once per message, as the BBS runs it, on the first messages.
start=$(date +%s.%N)
for ((i = 1; i <= sample; i++)); do
  n=$((100 + i))
  printf -v file '\\FBB\\mail\\mail%d\\m_%06d.mes' $((n % 10)) "$n"
  "${bbs[@]}" "$telvanix" "$file" B N0ABC ALL "$i" </dev/null >/dev/null 2>&1
done
end=$(date +%s.%N)
per_run=$(awk -v s="$start" -v e="$end" -v n="$sample" \
  'BEGIN { printf "%.3f", (e - s) * 1000 / n }')
one_by_one=$(awk -v p="$per_run" -v m="$messages" \
  'BEGIN { printf "%.1f", p * m * 2 / 1000 }')

echo
echo "Replay of $messages stored messages of about 2 KB with a candidate word"
echo "list (each message judged with both configurations), $cores cores here:"
printf '  %-34s %10s %10s %12s\n' "run" "wall s" "CPU s" "peak KB"
printf '  %-34s %10s %10s %12s\n' "replay, 4 cores" "$wall_4" "$cpu_4" "$rss_4"
printf '  %-34s %10s %10s %12s\n' "replay, all $cores cores" "$wall_all" "$cpu_all" "$rss_all"
printf '  %-34s %10s\n' "the filter once per message" "$one_by_one"
echo "  (the filter: $per_run ms a run over $sample runs, times $messages messages"
echo "  and 2 configurations)"
awk -v o="$one_by_one" -v a="$wall_all" -v f="$wall_4" 'BEGIN {
  printf "  replay faster than once per message: %.0fx on all cores", o / a
  if (f != "-") printf ", %.0fx on 4", o / f
  printf "\n"
}'
echo "Aim: under 10 s on 4 cores, at least 20 times faster than once per message."
