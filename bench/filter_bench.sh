#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the BBS waits for the message filter, set against grep, ugrep and
# ripgrep looking for the same words in the same file.
#
#   bash bench/filter_bench.sh PATH_TO_TELVANIX PATH_TO_DO_NOTHING \
#     [PATH_TO_WORD_SEARCH_BENCH]
#
# Builds a throw-away BBS tree (DOSROOT), with FBB unset so the home is
# \FBB\: a TELVANIX.WRD of 250 words, a realbad.wrd of 40, R: lines tested
# (line 20), the title not (line 22), realbad.wrd on (line 24), messages of
# 2 KB, 10 KB and 100 KB and a bulletin of BENCH_MB megabytes (default 20), in
# none of which any word occurs, so that every line goes through both word
# tests to the end. The peers get the same words in a file with LF line ends
# (GNU grep would keep a CR as part of each word) and run with LC_ALL=C.
#
# Small messages, as the BBS meets them: one run after another, BENCH_RUNS
# (default 300) of each command, against a static program that does nothing
# (the floor of starting a process). The runs of a command come in loops of
# BENCH_BLOCK (default 25) one after another, as the BBS starts the filter
# for one message after another; the commands take turns loop by loop, so
# that a change in the machine's load falls on all of them alike
# (BENCH_BLOCK=1: every run takes its turn alone). The bulletin: BENCH_REPEAT
# runs (default 11) of each command, taking turns:
#   telvanix           the word tests and realbad.wrd, as configured above;
#   telvanix rewrite   the same and the rewrite with the full designator
#                      table (lines 19 and 29): a copy of the program under
#                      another name, which reads its own .CFG;
#   grep, ugrep, rg    -c -i -F -f WORDS (ugrep and rg where installed).
# The figures are medians of the CPU time (user and system) of each process,
# start-up included, which a busy machine disturbs less than wall time; the
# ratios to the peers are what the filter is held to. The peak resident set
# size on a 1 MB and on the large bulletin shows whether memory follows the
# message size. With the third argument, the word search alone is then timed
# in-process on the same words and lines.
#
# Set BENCH_KEEP=1 to keep the tree for a closer look.
set -uo pipefail

die() { echo "filter_bench: $*" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
telvanix=${1:-}
do_nothing=${2:-}
word_bench=${3:-}
repeat=${BENCH_REPEAT:-11}
runs=${BENCH_RUNS:-300}
block=${BENCH_BLOCK:-25}
megabytes=${BENCH_MB:-20}
[[ -n $telvanix && -n $do_nothing ]] ||
  die "usage: filter_bench.sh PATH_TO_TELVANIX PATH_TO_DO_NOTHING [PATH_TO_WORD_SEARCH_BENCH]"
[[ -x $telvanix ]] || die "$telvanix is not an executable file (build it first)"
[[ -x $do_nothing ]] || die "$do_nothing is not an executable file (build it first)"
[[ -z $word_bench || -x $word_bench ]] || die "$word_bench is not an executable file"
[[ $repeat =~ ^[1-9][0-9]*$ ]] || die "BENCH_REPEAT must be a positive number"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"
[[ $block =~ ^[1-9][0-9]*$ ]] || die "BENCH_BLOCK must be a positive number"
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || die "BENCH_MB must be a positive number"
telvanix=$(realpath "$telvanix") do_nothing=$(realpath "$do_nothing")
grep=$(command -v grep) || die "grep not found"
# The peers found here, by name, with their paths.
peers=(grep)
declare -A peer_path=([grep]=$grep)
for tool in ugrep rg; do
  if path=$(command -v "$tool"); then
    peers+=("$tool") peer_path[$tool]=$path
  else
    echo "($tool is not installed: left out)"
  fi
done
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

small=(2 10 100)  # KB
python3 "$here/bench_data.py" "$home" 2048:MSG2K.MES 10240:MSG10K.MES \
  102400:MSG100K.MES 1048576:BULL1M.MES $((megabytes * 1048576)):BULLBIG.MES ||
  die "cannot write the benchmark files"
tr -d '\r' <"$home/TELVANIX.WRD" >"$home/words.lf"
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
printf 'and at last %s, to see it found\n' "$last_word" >"$root/probe.txt"
for tool in "${peers[@]}"; do
  count=$(cd "$home" && LC_ALL=C "${peer_path[$tool]}" -c -i -F -f words.lf mail/BULL1M.MES)
  [[ ${count:-0} == 0 ]] || die "$tool finds a listed word in $count lines of the bulletin"
  count=$(cd "$home" && LC_ALL=C "${peer_path[$tool]}" -c -i -F -f words.lf "$root/probe.txt")
  [[ $count == 1 ]] || die "$tool does not find the last listed word ($count)"
done

us=$'\x1f'  # separates the words of a command for spawn_times.py
filter_cmd() {
  printf '%s' "FBB=-${us}DOSROOT=$root${us}$1${us}$2${us}B${us}N0CALL${us}ALL${us}0"
}
peer_cmd() {
  printf '%s' "LC_ALL=C${us}${peer_path[$1]}${us}-c${us}-i${us}-F${us}-f${us}words.lf${us}$2"
}

ratio() {
  python3 -c 'import sys; print(f"{float(sys.argv[1]) / float(sys.argv[2]):.2f}")' "$1" "$2"
}
# The field `column` (2 wall min, 3 wall median, 4 cpu median, 5 exit codes)
# of command NAME in the results $1.
field() { awk -v n="$2" -v c="$3" '$1 == n { print $c }' <<<"$1"; }
row() { printf '%-34s %10s %10s %10s %10s\n' "$@"; }

echo "Small messages: $runs runs of each command, in loops of $block one after another, taking turns;"
echo "CPU median (user+sys) per run in ms, and telvanix's ratio to each."
row "" "${small[@]/%/ KB}" ""
declare -A small_cpu
for kb in "${small[@]}"; do
  commands=("telvanix=$(filter_cmd "$telvanix" "\\FBB\\mail\\MSG${kb}K.MES")"
            "nothing=$do_nothing")
  for tool in "${peers[@]}"; do
    commands+=("$tool=$(peer_cmd "$tool" "mail/MSG${kb}K.MES")")
  done
  results=$(python3 "$here/spawn_times.py" --block "$block" "$runs" "$home" "${commands[@]}") ||
    die "the timed runs failed"
  [[ $(field "$results" telvanix 5) == 0 ]] ||
    die "telvanix ended with exit code $(field "$results" telvanix 5) on ${kb} KB"
  for name in telvanix nothing "${peers[@]}"; do
    small_cpu[$name,$kb]=$(field "$results" "$name" 4)
  done
done
cells() { local kb; for kb in "${small[@]}"; do printf '%s\n' "$("$@" "$kb")"; done; }
cpu_of() { echo "${small_cpu[$1,$2]}"; }
ratio_to() { ratio "${small_cpu[telvanix,$2]}" "${small_cpu[$1,$2]}"; }
for name in telvanix "${peers[@]}" nothing; do
  label=$name
  [[ $name == nothing ]] && label="a static program doing nothing"
  [[ $name == telvanix ]] || [[ $name == nothing ]] || label="$name -c -i -F -f"
  mapfile -t values < <(cells cpu_of "$name")
  row "$label" "${values[@]}"
done
for name in "${peers[@]}" nothing; do
  mapfile -t values < <(cells ratio_to "$name")
  row "ratio telvanix / $name" "${values[@]}"
done
echo "Targets on 2 KB: at most 0.75 times grep, at most 2.5 times doing nothing."
echo

commands=("telvanix=$(filter_cmd "$telvanix" "$bulletin_big")"
          "rewrite=$(filter_cmd "$root/TELVRW" "$bulletin_rw")")
for tool in "${peers[@]}"; do
  commands+=("$tool=$(peer_cmd "$tool" mail/BULLBIG.MES)")
done
results=$(python3 "$here/spawn_times.py" "$repeat" "$home" "${commands[@]}") ||
  die "the timed runs failed"

t_codes=$(field "$results" telvanix 5) r_codes=$(field "$results" rewrite 5)
[[ $t_codes == 0 && $r_codes == 0 ]] ||
  die "telvanix ended with exit code $t_codes / $r_codes during the timed runs"
for tool in "${peers[@]}"; do
  # Exit code 1 is "no line selected", as wanted.
  [[ $(field "$results" "$tool" 5) == 1 ]] ||
    die "$tool ended with exit code $(field "$results" "$tool" 5) during the timed runs"
done
cmp -s <(sed 's/\.NOAM /.NA /' "$home/mail/BULLBIG.MES") "$home/mail/BULLRW.MES" ||
  die "the rewritten bulletin is not the received one with its designators changed"

bytes=$(wc -c <"$home/mail/BULLBIG.MES")
lines=$(wc -l <"$home/mail/BULLBIG.MES")
echo "Bulletin of $bytes bytes in $lines lines; $repeat runs each, taking turns."
row "time in ms" "wall min" "wall med" "cpu median"
row "telvanix, word tests and realbad" $(field "$results" telvanix 2) \
  $(field "$results" telvanix 3) $(field "$results" telvanix 4)
row "telvanix, also rewrite, designators" $(field "$results" rewrite 2) \
  $(field "$results" rewrite 3) $(field "$results" rewrite 4)
for tool in "${peers[@]}"; do
  row "$tool -c -i -F -f" $(field "$results" "$tool" 2) \
    $(field "$results" "$tool" 3) $(field "$results" "$tool" 4)
done
for tool in "${peers[@]}"; do
  row "cpu ratio word tests / $tool" "" "" \
    "$(ratio "$(field "$results" telvanix 4)" "$(field "$results" "$tool" 4)")"
  row "cpu ratio with rewrite / $tool" "" "" \
    "$(ratio "$(field "$results" rewrite 4)" "$(field "$results" "$tool" 4)")"
done
echo "Targets (cpu): word tests at most 0.7 times rg, with the rewrite 0.9."
echo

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
