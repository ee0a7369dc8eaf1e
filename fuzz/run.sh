#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target for a given time on its seeds and on what earlier
# runs found:
#   fuzz/run.sh SECONDS [TARGET...]      SECONDS for each target
#   fuzz/run.sh --share SECONDS          SECONDS shared by all targets (CI)
# Without TARGET names, every *_fuzz program of the build runs in turn.
# A longer run, for example an hour of each target:
#   fuzz/run.sh 3600 The targets come from the asan preset:
#   cmake --preset asan && cmake --build build-asan
# BUILD (default build-asan) names another build directory. The growing
# corpus of each target is kept in BUILD/fuzz-corpus/TARGET (the checked-in
# seeds in fuzz/corpus/TARGET are only read); a finding is written to
# BUILD/fuzz-findings/TARGET/ and ends the script with exit code 1.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${BUILD:-$here/../build-asan}" && pwd)
share=
if [[ ${1:-} == --share ]]; then
  share=1
  shift
fi
seconds=${1:?usage: fuzz/run.sh [--share] SECONDS [TARGET...]}
shift
targets=("$@")
if ((${#targets[@]} == 0)); then
  for program in "$build"/fuzz/*_fuzz; do
    [[ -x $program ]] && targets+=("$(basename "$program")")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "fuzz/run.sh: no fuzz targets in $build/fuzz (build the asan preset)" >&2
  exit 1
fi

if [[ -n $share ]]; then
  seconds=$((seconds / ${#targets[@]}))
  ((seconds >= 5)) || seconds=5
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target findings=$build/fuzz-findings/$target
  log=$build/fuzz-findings/$target.log
  mkdir -p "$corpus" "$findings"
  seeds=$here/corpus/$target
  [[ -d $seeds ]] || seeds=
  # -timeout: a run this slow counts as a hang; -rss_limit_mb: as a leak.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" ${seeds:+"$seeds"} \
      >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log and $findings/)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "$target: $result, ${runs:-?} runs in ${seconds}s, ${cov:-cov: ?}," \
       "corpus $(ls "$corpus" | wc -l) inputs"
done
exit "$status"
