#!/usr/bin/env bash
# Configures and builds one preset: tools/build.sh release|asan|debug|tsan|fuzz|web [targets...]
# Ninja where it is installed (Make otherwise); a build folder made by the other generator, or left
# by a configure that failed, is configured afresh, so an old checkout's build folder keeps working.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}; shift || true
dir=build/$preset
jobs=$(nproc 2>/dev/null || echo 2)
extra=()
# Debian's emscripten finds its node modules only there.
[ "$preset" = "web" ] && export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The web and fuzz builds' clang warns where g++ does not: its warnings are shown but do not fail CI.
[ "${CI:-}" = "true" ] && [ "$preset" != "web" ] && [ "$preset" != "fuzz" ] && extra+=(-DTF_WERROR=ON)

if command -v ninja >/dev/null 2>&1; then
  generator=Ninja buildfile=build.ninja
else
  generator="Unix Makefiles" buildfile=Makefile
fi
fresh=()
configure=0
if [ ! -f "$dir/CMakeCache.txt" ]; then
  configure=1
elif ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$dir/CMakeCache.txt" || [ ! -f "$dir/$buildfile" ]; then
  # Another generator's folder, or one whose configure never finished.
  configure=1 fresh=(--fresh)
elif [ ${#extra[@]} -gt 0 ]; then
  configure=1
fi
if [ "$configure" = 1 ]; then
  mkdir -p build
  log=build/$preset.configure.log
  if ! cmake --preset "$preset" -G "$generator" "${fresh[@]}" "${extra[@]}" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "tinyfront: configuring the $preset build failed (all of it in $log); the next build configures afresh" >&2
    # No build file: the next run starts over instead of building from a half-made cache.
    rm -f "$dir/$buildfile"
    exit 1
  fi
fi
# No new compiler starts while the load is above the core count, so several builds at once (or a
# busy machine) share it instead of running out of memory. Both Make and Ninja take -l.
if [ $# -gt 0 ]; then
  cmake --build "$dir" -j "$jobs" --target "$@" -- -l "$jobs"
else
  cmake --build "$dir" -j "$jobs" -- -l "$jobs"
fi
