#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang) and runs them: the save-file loader, the
# configuration readers, templates and scenes, automation scripts, command-line values, UI packages.
#   tools/fuzz.sh [SECONDS]   all targets side by side for SECONDS (default 60), each keeping its
#                             corpus in build/fuzz/corpus/<name>
#   tools/fuzz.sh --smoke     each target for a fixed number of runs from its seeds (./test)
# A finding is saved in build/fuzz/findings/ and makes the exit code non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
targets=(prefs configs templates script options ui)
mode=time
seconds=60
if [ "${1:-}" = "--smoke" ]; then
  mode=smoke
elif [ -n "${1:-}" ]; then
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] || { echo "usage: tools/fuzz.sh [SECONDS | --smoke]" >&2; exit 2; }
  seconds=$1
fi

tools/build.sh fuzz "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/findings

# run NAME: one target, its output in build/fuzz/NAME.log
run() {
  local name=$1 bin=build/fuzz/fuzz_$1 seeds=tests/fuzz/$1
  local args=(-dict="$seeds.dict" -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1
              -max_len=16384)
  if [ "$mode" = smoke ]; then
    # A fixed number of runs from a fresh copy of the seeds: the same work every time.
    local work
    work=$(mktemp -d)
    cp "$seeds"/* "$work"/
    "$bin" "${args[@]}" -runs="${TF_FUZZ_RUNS:-3000}" -seed=1 "$work" >"build/fuzz/$name.log" 2>&1
    local rc=$?
    rm -rf "$work"
    return $rc
  fi
  mkdir -p "build/fuzz/corpus/$name"
  "$bin" "${args[@]}" -max_total_time="$seconds" "build/fuzz/corpus/$name" "$seeds" >"build/fuzz/$name.log" 2>&1
}

report() {
  local name=$1 rc=$2 log=build/fuzz/$1.log runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $name: $runs runs, no finding"
  else
    echo "fuzz: $name: FINDING (see $log, input in build/fuzz/findings/)" >&2
    grep -m4 -E "ERROR|SUMMARY|runtime error|uncaught" "$log" >&2 || tail -3 "$log" >&2
  fi
}

status=0
if [ "$mode" = smoke ]; then
  for t in "${targets[@]}"; do
    rc=0
    run "$t" || rc=$?
    report "$t" "$rc"
    [ "$rc" -eq 0 ] || status=1
  done
else
  declare -A pids
  for t in "${targets[@]}"; do
    run "$t" &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do
    rc=0
    wait "${pids[$t]}" || rc=$?
    report "$t" "$rc"
    [ "$rc" -eq 0 ] || status=1
  done
fi
exit $status
