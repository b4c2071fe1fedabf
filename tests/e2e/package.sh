#!/usr/bin/env bash
# The desktop packages (cpack): the .deb holds the program, its assets, the desktop files, the
# manual and the licences, and installed by dpkg into a scratch root the game starts from there; the .tar.gz unpacks to a folder that runs where it lies.
source "$(dirname "$0")/lib/common.sh"
command -v dpkg-deb >/dev/null || { echo "package e2e: no dpkg-deb here, skipped"; exit 0; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$tmp/cpack.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls "$tmp"/out/tinyfront_"$version"_*.deb 2>/dev/null | head -1)
tgz=$(ls "$tmp"/out/tinyfront-"$version"-linux-*.tar.gz 2>/dev/null | head -1)
[ -n "$deb" ] && [ -n "$tgz" ] || fail "cpack made: $(ls "$tmp/out")"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/files"
for f in /usr/bin/tinyfront /usr/share/tinyfront/Configs/LevelBase.json /usr/share/tinyfront/UI/SetPanel.json \
         /usr/share/tinyfront/Fonts/DejaVuSans.ttf /usr/share/tinyfront/Fonts/DroidSansFallback.ttf \
         /usr/share/applications/org.tinyfront.Tinyfront.desktop /usr/share/icons/hicolor/48x48/apps/tinyfront.png \
         /usr/share/icons/hicolor/scalable/apps/tinyfront.svg /usr/share/metainfo/org.tinyfront.Tinyfront.metainfo.xml \
         /usr/share/man/man6/tinyfront.6 /usr/share/doc/tinyfront/copyright /usr/share/doc/tinyfront/LICENSE \
         /usr/share/doc/tinyfront/THIRD_PARTY.md; do
  grep -qx "$f" "$tmp/files" || fail "the .deb lacks $f"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenal libepoxy; do
  [[ "$depends" == *"$lib"* ]] || fail "the .deb does not depend on $lib: $depends"
done
# Its fonts are its own.
[[ "$depends" != *fonts-* ]] || fail "the .deb depends on system fonts: $depends"

# dpkg itself installs it into a scratch root of its own (the libraries it depends on are this
# machine's, not the scratch root's, so their check is left out).
mkdir -p "$tmp/root/var/lib/dpkg/info" "$tmp/root/var/lib/dpkg/updates"
touch "$tmp/root/var/lib/dpkg/status"
dpkg --root="$tmp/root" --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(tail -3 "$tmp/dpkg.log")"
env -u TF_ASSETS "$tmp/root/usr/bin/tinyfront" --headless --seconds 2 --prefs "$tmp/p/prefs.json" 2>"$tmp/err" ||
  fail "the game from the .deb: $(tail -3 "$tmp/err")"
grep -qx "tinyfront $version, assets: $tmp/root/usr/share/tinyfront" "$tmp/p/tinyfront.log" ||
  fail "the game from the .deb did not run on its own assets: $(grep -m1 'assets:' "$tmp/p/tinyfront.log")"

mkdir "$tmp/unpacked"
tar -xzf "$tgz" -C "$tmp/unpacked"
top=$(ls "$tmp/unpacked")
[ -f "$tmp/unpacked/$top/share/doc/tinyfront/THIRD_PARTY.md" ] || fail "the .tar.gz lacks the notices"
env -u TF_ASSETS "$tmp/unpacked/$top/bin/tinyfront" validate >"$tmp/v" 2>&1 || fail "the .tar.gz's game: $(head -3 "$tmp/v")"
echo "package e2e: ok"
