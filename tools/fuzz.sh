#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang) and runs them: the save-file loader, the
# configuration readers, templates and scenes, automation scripts, command-line values, UI packages
# on a bare stage, and the game's panels built from a mutated shipped package.
#   tools/fuzz.sh [SECONDS [TARGET...]]
#                             the targets (all by default) side by side for SECONDS (default 60),
#                             each keeping its corpus in build/fuzz/corpus/<name>
#   tools/fuzz.sh --smoke     each target for a fixed number of runs from its seeds (./test)
# A finding is saved in build/fuzz/findings/ and makes the exit code non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
targets=(prefs configs templates script options ui panels)
mode=time
seconds=60
if [ "${1:-}" = "--smoke" ]; then
  mode=smoke
elif [ -n "${1:-}" ]; then
  usage="usage: tools/fuzz.sh [SECONDS [TARGET...] | --smoke] (targets: ${targets[*]})"
  [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] || { echo "$usage" >&2; exit 2; }
  seconds=$1
  shift
  if [ $# -gt 0 ]; then
    for t in "$@"; do
      [[ " ${targets[*]} " == *" $t "* ]] || { echo "$usage" >&2; exit 2; }
    done
    targets=("$@")
  fi
fi

tools/build.sh fuzz "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/findings

# The panels target's seeds are the shipped packages as they are, each behind its name's line.
rm -rf build/fuzz/seeds/panels && mkdir -p build/fuzz/seeds/panels
for f in assets/UI/*.json; do
  n=$(basename "$f" .json)
  { echo "$n"; cat "$f"; } >"build/fuzz/seeds/panels/$n"
done

# A smoke's logs stay apart from a timed run's, which may go on beside it.
logs=build/fuzz
[ "$mode" = smoke ] && logs=build/fuzz/smoke
mkdir -p "$logs"

# run NAME: one target, its output in $logs/NAME.log
run() {
  local name=$1 bin=build/fuzz/fuzz_$1 seeds=tests/fuzz/$1 dict=tests/fuzz/$1.dict runs=${TF_FUZZ_RUNS:-3000}
  # Packages are the largest inputs: room for nodes nested past the kit's limits.
  local max_len=16384
  case $name in
    ui) max_len=65536 ;;
    # Each run plays the real game for a second: fewer of them keep the smoke as short as the others.
    panels) seeds=build/fuzz/seeds/panels dict=tests/fuzz/ui.dict max_len=65536 runs=${TF_FUZZ_RUNS:-300} ;;
  esac
  local args=(-dict="$dict" -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1
              -max_len="$max_len")
  if [ "$mode" = smoke ]; then
    # A fixed number of runs from a fresh copy of the seeds: the same work every time.
    local work
    work=$(mktemp -d)
    cp "$seeds"/* "$work"/
    "$bin" "${args[@]}" -runs="$runs" -seed=1 "$work" >"$logs/$name.log" 2>&1
    local rc=$?
    rm -rf "$work"
    return $rc
  fi
  mkdir -p "build/fuzz/corpus/$name"
  "$bin" "${args[@]}" -max_total_time="$seconds" "build/fuzz/corpus/$name" "$seeds" >"$logs/$name.log" 2>&1
}

report() {
  local name=$1 rc=$2 log=$logs/$1.log runs
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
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
