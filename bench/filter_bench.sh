#!/usr/bin/env bash
# How long the BBS waits for the message filter on a large bulletin, set
# against grep looking for the same words in the same file.
#
#   bash bench/filter_bench.sh PATH_TO_TELVANIX [PATH_TO_WORD_SEARCH_BENCH]
#
# Builds a throw-away BBS tree (DOSROOT), with FBB unset so the home is
# \FBB\: a TELVANIX.WRD of 250 words, a realbad.wrd of 40, R: lines tested
# (line 20), the title not (line 22), realbad.wrd on (line 24), and a bulletin
# of BENCH_MB megabytes (default 20) in which none of the words occurs, so that
# every line goes through both word tests to the end. Three commands run
# BENCH_REPEAT times each (default 11), taking turns:
#   telvanix           the word tests and realbad.wrd, as configured above;
#   telvanix rewrite   the same and the rewrite with the full designator
#                      table (lines 19 and 29): a copy of the program under
#                      another name, which reads its own .CFG;
#   grep               LC_ALL=C grep -c -i -F -f TELVANIX.WRD BULLETIN.
# The figures are the minimum and the median wall time of the whole process,
# start-up included, as the BBS sees it, and the median CPU time (user and
# system); the ratios to grep are what the filter is held to. The peak
# resident set size on a 1 MB and on the large bulletin shows whether memory
# follows the message size. With the second argument, the word search alone
# is then timed in-process on the same words and lines.
#
# Set BENCH_KEEP=1 to keep the tree for a closer look.
set -uo pipefail

die() { echo "filter_bench: $*" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
telvanix=${1:-}
word_bench=${2:-}
repeat=${BENCH_REPEAT:-11}
megabytes=${BENCH_MB:-20}
[[ -n $telvanix ]] ||
  die "usage: filter_bench.sh PATH_TO_TELVANIX [PATH_TO_WORD_SEARCH_BENCH]"
[[ -x $telvanix ]] || die "$telvanix is not an executable file (build it first)"
[[ -z $word_bench || -x $word_bench ]] || die "$word_bench is not an executable file"
[[ $repeat =~ ^[1-9][0-9]*$ ]] || die "BENCH_REPEAT must be a positive number"
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || die "BENCH_MB must be a positive number"
telvanix=$(realpath "$telvanix")
grep=$(command -v grep) || die "grep not found"
command -v python3 >/dev/null || die "python3 not found"

root=$(mktemp -d "${TMPDIR:-/tmp}/filter-bench.XXXXXX") ||
  die "cannot make a temporary directory"
if [[ ${BENCH_KEEP:-} == 1 ]]; then
  trap 'echo "The tree is kept in $root"' EXIT
else
  trap 'rm -rf -- "$root"' EXIT
fi
home=$root/FBB
bulletin_1m='\FBB\mail\BULL1M.MES'
bulletin_big='\FBB\mail\BULLBIG.MES'
bulletin_rw='\FBB\mail\BULLRW.MES'

python3 "$here/bench_data.py" "$home" 1048576:BULL1M.MES \
  $((megabytes * 1048576)):BULLBIG.MES ||
  die "cannot write the benchmark files"
# The rewrite works on a message of its own, which it writes back in place:
# after the first run (untimed, it warms the cache) the text stays the same.
cp "$home/mail/BULLBIG.MES" "$home/mail/BULLRW.MES"
# The program under the name TELVRW reads TELVRW.CFG: the same settings with
# the full designator table (line 19) and the rewrite (line 29).
ln -s "$telvanix" "$root/TELVRW"
awk '{ sub(/\r$/, "") } NR == 19 { $0 = "2" } NR == 29 { $0 = "1" }
     { printf "%s\r\n", $0 }' "$home/TELVANIX.CFG" >"$home/TELVRW.CFG"

# The filter as the BBS starts it: from its directory, one message a run,
# with whatever runs before it (a measuring tool) given as leading words.
filter_run() {
  local message=$1
  shift
  (cd "$home" && env -u FBB DOSROOT="$root" "$@" "$telvanix" "$message" \
    B N0CALL ALL 0 </dev/null >/dev/null 2>&1)
}

# A listed word at the very end of a copy of the bulletin: the filter must
# find it there, or the timing would measure a filter that tests nothing.
last_word=$(tail -n 1 "$home/TELVANIX.WRD" | tr -d '\r')
cp "$home/mail/BULL1M.MES" "$home/mail/PROBE.MES"
printf 'and at last %s, to see it found\r\n' "$last_word" >>"$home/mail/PROBE.MES"
filter_run '\FBB\mail\PROBE.MES'
code=$?
((code == 4)) ||
  die "a listed word at the end of the bulletin gave exit code $code, want 4"
rm -f "$home/mail/PROBE.MES"
count=$(cd "$home" && LC_ALL=C "$grep" -c -i -F -f TELVANIX.WRD mail/BULL1M.MES)
[[ $count == 0 ]] || die "grep finds a listed word in $count lines of the bulletin"

us=$'\x1f'  # separates the words of a command for spawn_times.py
filter_cmd() {
  printf '%s' "FBB=-${us}DOSROOT=$root${us}$1${us}$2${us}B${us}N0CALL${us}ALL${us}0"
}
grep_cmd="LC_ALL=C${us}$grep${us}-c${us}-i${us}-F${us}-f${us}TELVANIX.WRD${us}mail/BULLBIG.MES"

results=$(python3 "$here/spawn_times.py" "$repeat" "$home" \
  "telvanix=$(filter_cmd "$telvanix" "$bulletin_big")" \
  "rewrite=$(filter_cmd "$root/TELVRW" "$bulletin_rw")" \
  "grep=$grep_cmd") ||
  die "the timed runs failed"

# Each line: NAME MIN MEDIAN CPU_MEDIAN EXIT_CODES
read -r _ t_min t_med t_cpu t_codes < <(grep '^telvanix ' <<<"$results")
read -r _ r_min r_med r_cpu r_codes < <(grep '^rewrite ' <<<"$results")
read -r _ g_min g_med g_cpu g_codes < <(grep '^grep ' <<<"$results")
# grep's exit code 1 is "no line selected", as wanted.
[[ $t_codes == 0 && $r_codes == 0 ]] ||
  die "telvanix ended with exit code $t_codes / $r_codes during the timed runs"
[[ $g_codes == 1 ]] || die "grep ended with exit code $g_codes during the timed runs"
cmp -s <(sed 's/\.NOAM /.NA /' "$home/mail/BULLBIG.MES") "$home/mail/BULLRW.MES" ||
  die "the rewritten bulletin is not the received one with its designators changed"

ratio() {
  python3 -c 'import sys; print(f"{float(sys.argv[1]) / float(sys.argv[2]):.2f}")' "$1" "$2"
}

bytes=$(wc -c <"$home/mail/BULLBIG.MES")
lines=$(wc -l <"$home/mail/BULLBIG.MES")
echo "Bulletin of $bytes bytes in $lines lines; 250 words in TELVANIX.WRD," \
  "40 in realbad.wrd; $repeat runs each, taking turns."
echo
row() { printf '%-40s %9s %9s %11s\n' "$@"; }
row "time in ms" "wall min" "wall med" "cpu median"
row "telvanix, word tests and realbad" "$t_min" "$t_med" "$t_cpu"
row "telvanix, also rewrite and designators" "$r_min" "$r_med" "$r_cpu"
row "grep -c -i -F -f TELVANIX.WRD" "$g_min" "$g_med" "$g_cpu"
row "ratio word tests / grep" "$(ratio "$t_min" "$g_min")" \
  "$(ratio "$t_med" "$g_med")" "$(ratio "$t_cpu" "$g_cpu")"
row "ratio with rewrite / grep" "$(ratio "$r_min" "$g_min")" \
  "$(ratio "$r_med" "$g_med")" "$(ratio "$r_cpu" "$g_cpu")"
echo "Targets (cpu): word tests at most 1.0 times grep, with the rewrite 1.5."

# Peak memory through GNU time, whose own small footprint is the floor: a
# child started from a large process (the Python timer) would inherit that
# process's peak in its figure.
echo
time_tool=/usr/bin/time
if [[ -x $time_tool ]] && "$time_tool" -f %M -o /dev/null true 2>/dev/null; then
  peak() {
    local best=0 kb
    for _ in 1 2 3; do
      filter_run "$1" "$time_tool" -f %M -o "$root/rss" || true
      kb=$(tail -n 1 "$root/rss")
      ((kb > best)) && best=$kb
    done
    echo "$best"
  }
  floor=$("$time_tool" -f %M true 2>&1 >/dev/null | tail -n 1)
  printf '%-36s %9s\n' "peak resident set size" "KB"
  printf '%-36s %9s\n' "telvanix, 1 MB bulletin" "$(peak "$bulletin_1m")"
  printf '%-36s %9s\n' "telvanix, $megabytes MB bulletin" "$(peak "$bulletin_big")"
  printf '%-36s %9s\n' "(true, for the floor)" "$floor"
else
  echo "Peak memory not measured: GNU time ($time_tool) is not installed."
fi

if [[ -n $word_bench ]]; then
  echo
  echo "The word test alone, in-process, on the lines of the 1 MB bulletin:"
  env -u DOSROOT "$word_bench" "$home/TELVANIX.WRD" "$home/mail/BULL1M.MES" ||
    die "word_search_bench failed"
fi
