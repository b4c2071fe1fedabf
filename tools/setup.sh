#!/usr/bin/env bash
# Installs the Debian packages the project needs, but only those that are missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libopenal-dev libepoxy-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  nlohmann-json3-dev libboost-dev libstb-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  fonts-droid-fallback fonts-dejavu-core
  clang libclang-rt-14-dev libfuzzer-14-dev
  emscripten python3-fonttools chromium nodejs
)

here="$(cd "$(dirname "$0")/.." && pwd)"
# The browser test's npm packages (playwright-core, which drives Debian's chromium).
npm_packages() {
  [ -d "$here/tests/web/node_modules/playwright-core" ] && return 0
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/tmp/tinyfront-npm.log 2>&1) || {
    echo "tinyfront: npm ci in tests/web failed, see /tmp/tinyfront-npm.log" >&2; exit 1; }
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { npm_packages; exit 0; }

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  echo "tinyfront: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "tinyfront: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/tinyfront-apt.log 2>&1; then
  "${sudo[@]}" apt-get update >>/tmp/tinyfront-apt.log 2>&1
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/tinyfront-apt.log 2>&1 || {
    echo "tinyfront: apt-get failed, see /tmp/tinyfront-apt.log" >&2; exit 1; }
fi
npm_packages
