#!/usr/bin/env bash
# Fails, naming the files, when clang-format would change any tracked C++ file.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files -z '*.cpp' '*.h' \
      | xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run 2>&1 \
      | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "tinyfront: clang-format would change these files (run clang-format -i on them):" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
