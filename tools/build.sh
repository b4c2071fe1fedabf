#!/usr/bin/env bash
# Configures and builds one preset: tools/build.sh release|asan|debug [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}; shift || true
jobs=$(nproc 2>/dev/null || echo 2)
extra=()
# Debian's emscripten finds its node modules only there.
[ "$preset" = "web" ] && export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The web build's clang warns where g++ does not: its warnings are shown but do not fail CI.
[ "${CI:-}" = "true" ] && [ "$preset" != "web" ] && extra+=(-DTF_WERROR=ON)
if [ ! -f "build/$preset/CMakeCache.txt" ] || [ ${#extra[@]} -gt 0 ]; then
  cmake --preset "$preset" "${extra[@]}" >/dev/null
fi
# Make starts no new compiler while the load is above the core count, so several builds at once (or
# a busy machine) share it instead of running out of memory.
if [ $# -gt 0 ]; then
  cmake --build "build/$preset" -j "$jobs" --target "$@" -- -l "$jobs"
else
  cmake --build "build/$preset" -j "$jobs" -- -l "$jobs"
fi
