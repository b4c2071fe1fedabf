#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing:
#   tools/setup.sh [PROFILE...]   build (default): build and play the desktop game (./run)
#                                 web: the browser build (./run --web)
#                                 check: the release build's tests (./test --quick)
#                                 test: every test, fuzz and browser run included (./test)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

build=(
  cmake g++ make ninja-build pkg-config
  libsdl2-dev libopenal-dev libepoxy-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  nlohmann-json3-dev libboost-dev libstb-dev
)
# Debian's emscripten and node, brotli (the site precompressed); the faces and fontTools that
# tools/font_subset.py cuts the shipped fonts from, after texts are added.
web=(emscripten nodejs brotli python3-fonttools fonts-droid-fallback fonts-dejavu-core)
check=(libgtest-dev libgmock-dev libbenchmark-dev clang-format dpkg-dev)
# The fuzzers (clang with libFuzzer) and the browser test's Chromium.
test=("${check[@]}" "${web[@]}" clang libclang-rt-14-dev libfuzzer-14-dev chromium)

[ $# -gt 0 ] || set -- build
packages=()
npm=0
for profile in "$@"; do
  case "$profile" in
    build) packages+=("${build[@]}") ;;
    web) packages+=("${build[@]}" "${web[@]}") ;;
    check) packages+=("${build[@]}" "${check[@]}") ;;
    test) packages+=("${build[@]}" "${test[@]}"); npm=1 ;;
    *) echo "tinyfront: tools/setup.sh takes build, web, check or test, not '$profile'" >&2; exit 2 ;;
  esac
done

# The browser test's npm packages (playwright-core, which drives Debian's chromium).
npm_packages() {
  [ "$npm" = 1 ] || return 0
  [ -d "$here/tests/web/node_modules/playwright-core" ] && return 0
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/tmp/tinyfront-npm.log 2>&1) || {
    echo "tinyfront: npm ci in tests/web failed, see /tmp/tinyfront-npm.log" >&2; exit 1; }
}

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { npm_packages; exit 0; }

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  echo "tinyfront: missing packages; run: sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "tinyfront: installing ${missing[*]} (the log: /tmp/tinyfront-apt.log)" >&2
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/tinyfront-apt.log 2>&1; then
  "${sudo[@]}" apt-get update >>/tmp/tinyfront-apt.log 2>&1
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/tinyfront-apt.log 2>&1 || {
    echo "tinyfront: apt-get failed, see /tmp/tinyfront-apt.log" >&2; exit 1; }
fi
npm_packages
