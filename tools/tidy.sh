#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's sources (not part of ./test: it
# takes minutes). Uses the release build's compile commands: tools/build.sh release first.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/release/compile_commands.json ] || tools/build.sh release >/dev/null
mapfile -t files < <(git ls-files 'app/*.cpp' 'engine/*.cpp' 'game/*.cpp' 'uikit/*.cpp' 'adnet/*.cpp' | grep -v '/web_')
run-clang-tidy -p build/release -quiet -j "$(nproc 2>/dev/null || echo 2)" "${files[@]}"
