#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the BBS waits for the message filter, set against grep, ugrep,
# ripgrep and the matcher library Hyperscan looking for the same words in
# the same file.
#
#   bash bench/filter_bench.sh PATH_TO_TELVANIX PATH_TO_DO_NOTHING
#     [--read-loop PATH] [--word-bench PATH] [--hyperscan PATH]
#
# Builds a throw-away BBS tree (DOSROOT), with FBB unset so the home is
# \FBB\: a TELVANIX.WRD of 250 words, a realbad.wrd of 40, R: lines tested
# (line 20), the title not (line 22), realbad.wrd on (line 24), messages of
# 2 KB, 10 KB and 100 KB and a bulletin of BENCH_MB megabytes (default 20), in
# none of which any word occurs, so that every line goes through both word
# tests to the end. The peers get the same words in a file with LF line ends
# (GNU grep would keep a CR as part of each word) and run with LC_ALL=C.
# The figures are medians of the CPU time (user and system) of each process,
# start-up included, which a busy machine disturbs less than wall time; the
# ratios to the peers are what the filter is held to.
#
# 1. Small messages, as the BBS meets them: BENCH_RUNS (default 300) runs of
#    each command, against a static program that does nothing (the floor of
#    starting a process). Twice: the commands taking turns run for run
#    ("interleaved", what the filter is held to: a change in the machine's
#    load falls on all alike), and in loops of BENCH_BLOCK (default 25) runs
#    of one command, as the BBS starts the filter for one message after
#    another ("blocks of 25").
# 2. The cost curve: prefixes of the 100 KB message, cut at line ends, at
#    every 2 KB from 4 to 64 KB and 200 bytes past each, BENCH_CURVE_RUNS
#    (default 100) runs of each, interleaved; the largest rise of 200 bytes
#    is held to 5 %.
# 3. Long lines: the words of the large bulletin in lines of 89 to 200
#    bytes, and the same words in lines of 30 to 80, BENCH_REPEAT runs
#    (default 11) each, taking turns; the cost per byte of the long lines is
#    held to that of the short ones within 5 %.
# 4. Large bulletins of 1 MB, BENCH_MB and BENCH_LARGE_MB megabytes (default
#    500; its text the large bulletin's repeated): telvanix's word tests
#    against Hyperscan (where --hyperscan names hyperscan_count, which builds
#    its databases before the runs) twice, with both lists as literals and
#    doing the filter's job (realbad.wrd's words also where the line's
#    extrapolated form holds them, "v-i-a-g-r-a"), ripgrep and a plain read
#    loop over the same bytes (the floor of reading; --read-loop); grep and
#    ugrep on the two smaller ones. BENCH_REPEAT runs each on 1 MB and
#    BENCH_MB, BENCH_LARGE_REPEAT (default 3) on the largest. Held to 1.3 times
#    Hyperscan with the literals and, on the largest, 0.7 times ripgrep.
#    Then the filter on the BENCH_MB bulletin with no list to search
#    (TELVANIX.WRD empty, realbad.wrd off: its line work alone) against
#    Hyperscan.
# 5. The rewrite: on the BENCH_MB bulletin, the word tests with the rewrite
#    and the full designator table (lines 19 and 29): a copy of the program
#    under another name, which reads its own .CFG.
# 6. The filter's peak resident set size on each large bulletin, which
#    should stay flat; with --word-bench, the word search alone in-process.
#
# Set BENCH_KEEP=1 to keep the tree for a closer look.
set -uo pipefail

die() { echo "filter_bench: $*" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
telvanix=${1:-}
do_nothing=${2:-}
(($# >= 2)) && shift 2
read_loop='' word_bench='' hyperscan=''
while (($#)); do
  case $1 in
    --read-loop) read_loop=${2:-} ;;
    --word-bench) word_bench=${2:-} ;;
    --hyperscan) hyperscan=${2:-} ;;
    *) die "unknown argument $1" ;;
  esac
  shift 2 || die "$1 needs a path"
done
repeat=${BENCH_REPEAT:-11}
large_repeat=${BENCH_LARGE_REPEAT:-3}
runs=${BENCH_RUNS:-300}
curve_runs=${BENCH_CURVE_RUNS:-100}
block=${BENCH_BLOCK:-25}
megabytes=${BENCH_MB:-20}
large_megabytes=${BENCH_LARGE_MB:-500}
[[ -n $telvanix && -n $do_nothing ]] ||
  die "usage: filter_bench.sh PATH_TO_TELVANIX PATH_TO_DO_NOTHING [--read-loop PATH] [--word-bench PATH] [--hyperscan PATH]"
[[ -x $telvanix ]] || die "$telvanix is not an executable file (build it first)"
[[ -x $do_nothing ]] || die "$do_nothing is not an executable file (build it first)"
for tool in "$read_loop" "$word_bench" "$hyperscan"; do
  [[ -z $tool || -x $tool ]] || die "$tool is not an executable file"
done
for n in "$repeat" "$large_repeat" "$runs" "$curve_runs" "$block" \
  "$megabytes" "$large_megabytes"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] ||
    die "BENCH_REPEAT, BENCH_LARGE_REPEAT, BENCH_RUNS, BENCH_CURVE_RUNS, BENCH_BLOCK, BENCH_MB and BENCH_LARGE_MB must be positive numbers"
done
telvanix=$(realpath "$telvanix") do_nothing=$(realpath "$do_nothing")
[[ -z $read_loop ]] || read_loop=$(realpath "$read_loop")
[[ -z $hyperscan ]] || hyperscan=$(realpath "$hyperscan")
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
[[ -n $hyperscan ]] ||
  echo "(Hyperscan is not built: libhyperscan-dev is not installed; left out)"
[[ -n $read_loop ]] || echo "(no read loop given: the floor of reading is left out)"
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
# The cost curve's prefixes, the long and short lines, the largest bulletin.
curve_sizes=()
for ((kb = 4; kb <= 64; kb += 2)); do
  curve_sizes+=($((kb * 1024)) $((kb * 1024 + 200)))
done
python3 "$here/bench_shapes.py" prefixes "$home/mail/MSG100K.MES" \
  "$home/mail" "${curve_sizes[@]}" &&
  python3 "$here/bench_shapes.py" rewrap "$home" "$home/mail/BULLBIG.MES" \
    "$home/mail/LONGL.MES" "$home/mail/SHORTL.MES" &&
  python3 "$here/bench_shapes.py" repeat "$home/mail/BULLBIG.MES" \
    "$home/mail/BULLHUGE.MES" "$large_megabytes" ||
  die "cannot write the benchmark files"
if [[ -n $hyperscan ]]; then
  "$hyperscan" --build "$home/TELVANIX.WRD" "$home/realbad.wrd" "$root/hs.db" ||
    die "hyperscan_count cannot build its database"
  "$hyperscan" --build-job "$home/TELVANIX.WRD" "$home/realbad.wrd" "$root/hs-job.db" ||
    die "hyperscan_count cannot build the database of the filter's job"
fi

# The filter as the BBS starts it: from its directory, one message a run,
# with whatever runs before it (a measuring tool) given as leading words.
# run_dir, set for one call, runs it from another directory.
filter_run() {
  local message=$1
  shift
  (cd "${run_dir:-$home}" && env -u FBB DOSROOT="$root" "$@" "$telvanix" \
    "$message" B N0CALL ALL 0 </dev/null >/dev/null 2>&1)
}

# The filter's exit code on a copy of the 1 MB bulletin with LINE added at
# its end, run from DIR (the home unless given).
probe_code() {  # LINE [DIR]
  cp "$home/mail/BULL1M.MES" "$home/mail/PROBE.MES" ||
    die "cannot copy the bulletin"
  printf '%s\r\n' "$1" >>"$home/mail/PROBE.MES"
  run_dir=${2:-$home} filter_run '\FBB\mail\PROBE.MES'
  local code=$?
  rm -f "$home/mail/PROBE.MES"
  return "$code"
}

# A listed word at the very end of a copy of the bulletin: the filter must
# find it there, or the timing would measure a filter that tests nothing.
# The same for the first realbad.wrd word squeezed ("V-I-A-G-R-A").
last_word=$(tail -n 1 "$home/TELVANIX.WRD" | tr -d '\r')
probe_code "and at last $last_word, to see it found"
code=$?
((code == 4)) ||
  die "a listed word at the end of the bulletin gave exit code $code, want 4"
first_realbad=$(head -n 1 "$home/realbad.wrd" | tr -d '\r')
squeezed_line="the last $(sed 's/./&-/g; s/-$//' <<<"$first_realbad")"
probe_code "$squeezed_line"
code=$?
((code == 5)) ||
  die "a squeezed realbad word at the end of the bulletin gave exit code $code, want 5"
printf 'and at last %s, to see it found\n' "$last_word" >"$root/probe.txt"
printf '%s\r\n' "$squeezed_line" >"$root/squeezed.txt"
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

# Hyperscan must find the probe's word too, and none in the bulletin.
if [[ -n $hyperscan ]]; then
  [[ $("$hyperscan" "$root/hs.db" "$home/mail/BULL1M.MES") == 0 ]] ||
    die "Hyperscan finds a listed word in the bulletin"
  [[ $("$hyperscan" "$root/hs.db" "$root/probe.txt") -ge 1 ]] ||
    die "Hyperscan does not find the last listed word"
  # The filter's job finds the squeezed realbad word too, as the filter does.
  [[ $("$hyperscan" "$root/hs-job.db" "$home/mail/BULL1M.MES") == 0 ]] ||
    die "Hyperscan (the filter's job) finds a listed word in the bulletin"
  [[ $("$hyperscan" "$root/hs-job.db" "$root/probe.txt") -ge 1 &&
     $("$hyperscan" "$root/hs-job.db" "$root/squeezed.txt") -ge 1 ]] ||
    die "Hyperscan (the filter's job) does not find the last listed word or the squeezed one"
fi
hs_cmd() { printf '%s' "$hyperscan${us}$root/${2:-hs.db}${us}$1"; }

# 1. Small messages, interleaved and in blocks.
small_run() {  # BLOCK: fills small_cpu[MODE,NAME,KB]
  local mode=$1 kb commands results name
  for kb in "${small[@]}"; do
    commands=("telvanix=$(filter_cmd "$telvanix" "\\FBB\\mail\\MSG${kb}K.MES")"
              "nothing=$do_nothing")
    for tool in "${peers[@]}"; do
      commands+=("$tool=$(peer_cmd "$tool" "mail/MSG${kb}K.MES")")
    done
    results=$(python3 "$here/spawn_times.py" --block "$mode" "$runs" "$home" "${commands[@]}") ||
      die "the timed runs failed"
    [[ $(field "$results" telvanix 5) == 0 ]] ||
      die "telvanix ended with exit code $(field "$results" telvanix 5) on ${kb} KB"
    for name in telvanix nothing "${peers[@]}"; do
      small_cpu[$mode,$name,$kb]=$(field "$results" "$name" 4)
    done
  done
}
declare -A small_cpu
small_run 1
small_run "$block"
echo "1. Small messages: $runs runs of each command, CPU median (user+sys) per run in ms;"
echo "   interleaved: the commands take turns run for run; blocks of $block: loop by loop."
printf '%-30s' ""
for kb in "${small[@]}"; do printf ' %13s' "$kb KB"; done
echo
printf '%-30s' ""
for kb in "${small[@]}"; do printf ' %6s %6s' inter "block"; done
echo
small_row() {  # LABEL NAME [RATIO_TO]
  local kb mode a b
  printf '%-30s' "$1"
  for kb in "${small[@]}"; do
    for mode in 1 "$block"; do
      a=${small_cpu[$mode,$2,$kb]}
      if [[ -n ${3:-} ]]; then
        b=${small_cpu[$mode,$3,$kb]}
        printf ' %6s' "$(ratio "$a" "$b")"
      else
        printf ' %6s' "$a"
      fi
    done
  done
  echo
}
small_row telvanix telvanix
for tool in "${peers[@]}"; do small_row "$tool -c -i -F -f" "$tool"; done
small_row "a static program doing nothing" nothing
for tool in "${peers[@]}"; do small_row "ratio telvanix / $tool" telvanix "$tool"; done
small_row "ratio telvanix / nothing" telvanix nothing
echo "Aims on 2 KB, interleaved: at most 0.7 times grep and 1.8 times doing nothing."
echo

# 2. The cost curve.
commands=()
for size in "${curve_sizes[@]}"; do
  commands+=("$size=$(filter_cmd "$telvanix" "\\FBB\\mail\\P$(printf %06d "$size").MES")")
done
results=$(python3 "$here/spawn_times.py" "$curve_runs" "$home" "${commands[@]}") ||
  die "the timed runs failed"
echo "2. The cost curve: beginnings of the 100 KB message, $curve_runs runs each, interleaved;"
echo "   CPU median in ms at each size and 200 bytes past it, and the rise."
printf '%8s %8s %10s %8s\n' bytes ms "+200 B ms" rise
worst=0
for ((n = 0; n < ${#curve_sizes[@]}; n += 2)); do
  size=${curve_sizes[n]}
  a=$(field "$results" "$size" 4) b=$(field "$results" "${curve_sizes[n + 1]}" 4)
  rise=$(python3 -c 'import sys; print(f"{(float(sys.argv[2]) / float(sys.argv[1]) - 1) * 100:+.1f} %")' "$a" "$b")
  printf '%8s %8s %10s %8s\n' "$size" "$a" "$b" "$rise"
  worst=$(python3 -c 'import sys; print(max(float(sys.argv[1]), (float(sys.argv[3]) / float(sys.argv[2]) - 1) * 100))' "$worst" "$a" "$b")
done
printf 'The largest rise of 200 bytes: %+.1f %% (aim: 5 %% or less).\n\n' "$worst"

# 3. Long lines against short ones.
commands=("long=$(filter_cmd "$telvanix" '\FBB\mail\LONGL.MES')"
          "short=$(filter_cmd "$telvanix" '\FBB\mail\SHORTL.MES')")
results=$(python3 "$here/spawn_times.py" "$repeat" "$home" "${commands[@]}") ||
  die "the timed runs failed"
[[ $(field "$results" long 5) == 0 && $(field "$results" short 5) == 0 ]] ||
  die "telvanix found a word in the rewrapped bulletins"
long_bytes=$(wc -c <"$home/mail/LONGL.MES") short_bytes=$(wc -c <"$home/mail/SHORTL.MES")
echo "3. The words of the $megabytes MB bulletin in lines of 89 to 200 bytes and of 30 to 80,"
echo "   $repeat runs each, taking turns: CPU median in ms and ns a byte."
for name in long short; do
  bytes=$long_bytes
  [[ $name == short ]] && bytes=$short_bytes
  cpu=$(field "$results" "$name" 4)
  printf '%-12s %10s bytes %9s ms %6s ns/byte\n' "$name lines" "$bytes" "$cpu" \
    "$(python3 -c 'import sys; print(f"{float(sys.argv[1]) * 1e6 / int(sys.argv[2]):.3f}")' "$cpu" "$bytes")"
done
python3 -c 'import sys; l, lb, s, sb = map(float, sys.argv[1:]); print(f"Long lines cost {l / lb / (s / sb):.3f} times as much a byte as short ones (aim: 1.05 or less).")' \
  "$(field "$results" long 4)" "$long_bytes" "$(field "$results" short 4)" "$short_bytes"
echo

# 4. Large bulletins.
echo "4. Large bulletins: CPU median in ms, telvanix's word tests and the peers (Hyperscan"
echo "   with both lists, its database built beforehand; the others with TELVANIX.WRD)."
printf '%-26s' ""
large=("BULL1M:1 MB:$repeat" "BULLBIG:$megabytes MB:$repeat" "BULLHUGE:$large_megabytes MB:$large_repeat")
for entry in "${large[@]}"; do
  IFS=: read -r _ label _ <<<"$entry"
  printf ' %11s' "$label"
done
echo
declare -A large_cpu
for entry in "${large[@]}"; do
  IFS=: read -r file label times <<<"$entry"
  commands=("telvanix=$(filter_cmd "$telvanix" "\\FBB\\mail\\$file.MES")")
  [[ -z $hyperscan ]] ||
    commands+=("hyperscan=$(hs_cmd "mail/$file.MES")"
               "hsjob=$(hs_cmd "mail/$file.MES" hs-job.db)")
  for tool in "${peers[@]}"; do
    # grep and ugrep take seconds on the largest: left out there.
    [[ $file == BULLHUGE && $tool != rg ]] && continue
    commands+=("$tool=$(peer_cmd "$tool" "mail/$file.MES")")
  done
  [[ -z $read_loop ]] || commands+=("readloop=$read_loop${us}mail/$file.MES")
  results=$(python3 "$here/spawn_times.py" "$times" "$home" "${commands[@]}") ||
    die "the timed runs failed"
  [[ $(field "$results" telvanix 5) == 0 ]] ||
    die "telvanix ended with exit code $(field "$results" telvanix 5) on $label"
  for name in telvanix hyperscan hsjob readloop "${peers[@]}"; do
    large_cpu[$file,$name]=$(field "$results" "$name" 4)
  done
done
large_row() {  # LABEL NAME [RATIO_TO]
  local entry file a b
  printf '%-26s' "$1"
  for entry in "${large[@]}"; do
    IFS=: read -r file _ _ <<<"$entry"
    a=${large_cpu[$file,$2]}
    if [[ -n ${3:-} ]]; then
      b=${large_cpu[$file,$3]}
      [[ -n $a && -n $b ]] && a=$(ratio "$a" "$b") || a=
    fi
    printf ' %11s' "${a:--}"
  done
  echo
}
large_row telvanix telvanix
[[ -z $hyperscan ]] || large_row Hyperscan hyperscan
[[ -z $hyperscan ]] || large_row "Hyperscan, the filter's job" hsjob
for tool in "${peers[@]}"; do large_row "$tool -c -i -F -f" "$tool"; done
[[ -z $read_loop ]] || large_row "read loop (floor)" readloop
[[ -z $hyperscan ]] || large_row "ratio telvanix / Hyperscan" telvanix hyperscan
[[ -z $hyperscan ]] || large_row "ratio to the filter's job" telvanix hsjob
for tool in "${peers[@]}"; do large_row "ratio telvanix / $tool" telvanix "$tool"; done
[[ -z $read_loop ]] || large_row "ratio telvanix / read loop" telvanix readloop
echo "Aims: at most 1.3 times Hyperscan from 1 MB on, at most 0.7 times rg on the largest."
[[ -z $hyperscan ]] || echo "(Hyperscan: both lists as literals; the filter's job: realbad.wrd's words squeezed too.)"
# The line work alone: the same run from a directory (the current one is
# looked in first) with an empty TELVANIX.WRD and a TELVANIX.CFG that leaves
# realbad.wrd off (line 24), against Hyperscan's whole search.
mkdir -p "$root/NOLISTS" || die "cannot make the directory without lists"
awk '{ sub(/\r$/, "") } NR == 24 { $0 = "0" } { printf "%s\r\n", $0 }' \
  "$home/TELVANIX.CFG" >"$root/NOLISTS/TELVANIX.CFG" &&
  : >"$root/NOLISTS/TELVANIX.WRD" || die "cannot write the empty lists"
probe_code "and at last $last_word and $squeezed_line" "$root/NOLISTS"
code=$?
((code == 0)) || die "without lists a listed word gave exit code $code, want 0"
commands=("nolists=$(filter_cmd "$telvanix" "$bulletin_big")")
[[ -z $hyperscan ]] || commands+=("hyperscan=$(hs_cmd "$home/mail/BULLBIG.MES")")
results=$(python3 "$here/spawn_times.py" "$repeat" "$root/NOLISTS" "${commands[@]}") ||
  die "the timed runs failed"
[[ $(field "$results" nolists 5) == 0 ]] ||
  die "telvanix without lists ended with exit code $(field "$results" nolists 5)"
printf 'telvanix with no list to search, the line work alone, on %s MB: %s ms' \
  "$megabytes" "$(field "$results" nolists 4)"
[[ -z $hyperscan ]] ||
  printf ', %s times Hyperscan' "$(ratio "$(field "$results" nolists 4)" "$(field "$results" hyperscan 4)")"
echo
echo

# 5. The rewrite.
commands=("telvanix=$(filter_cmd "$telvanix" "$bulletin_big")"
          "rewrite=$(filter_cmd "$root/TELVRW" "$bulletin_rw")")
results=$(python3 "$here/spawn_times.py" "$repeat" "$home" "${commands[@]}") ||
  die "the timed runs failed"
t_codes=$(field "$results" telvanix 5) r_codes=$(field "$results" rewrite 5)
[[ $t_codes == 0 && $r_codes == 0 ]] ||
  die "telvanix ended with exit code $t_codes / $r_codes during the timed runs"
cmp -s <(sed 's/\.NOAM /.NA /' "$home/mail/BULLBIG.MES") "$home/mail/BULLRW.MES" ||
  die "the rewritten bulletin is not the received one with its designators changed"
echo "5. The $megabytes MB bulletin, $repeat runs each, taking turns: CPU median in ms."
printf '%-40s %10s\n' "telvanix, word tests and realbad" "$(field "$results" telvanix 4)"
printf '%-40s %10s\n' "telvanix, also rewrite, designators" "$(field "$results" rewrite 4)"
printf '%-40s %10s\n' "the rewrite's share" \
  "$(ratio "$(field "$results" rewrite 4)" "$(field "$results" telvanix 4)")"
echo

# 6. Peak memory through GNU time, whose own small footprint is the floor: a
# child started from a large process (the Python timer) would inherit that
# process's peak in its figure.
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
  printf '%-36s %9s\n' "6. peak resident set size" "KB"
  printf '%-36s %9s\n' "telvanix, 1 MB bulletin" "$(peak "$bulletin_1m")"
  printf '%-36s %9s\n' "telvanix, $megabytes MB bulletin" "$(peak "$bulletin_big")"
  printf '%-36s %9s\n' "telvanix, $large_megabytes MB bulletin" "$(peak '\FBB\mail\BULLHUGE.MES')"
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
