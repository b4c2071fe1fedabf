#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file a desktop needs lands, and the installed game,
# even with its prefix moved elsewhere, runs from there on its own assets.
source "$(dirname "$0")/lib/common.sh"

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || fail "install: $(tail -5 "$tmp/install.log")"
mv "$tmp/prefix" "$tmp/moved"
prefix=$tmp/moved
for f in bin/tinyfront share/tinyfront/Configs/LevelBase.json share/applications/org.tinyfront.Tinyfront.desktop \
         share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256,512x512}/apps/tinyfront.png \
         share/icons/hicolor/scalable/apps/tinyfront.svg share/metainfo/org.tinyfront.Tinyfront.metainfo.xml \
         share/man/man6/tinyfront.6 share/doc/tinyfront/{LICENSE,THIRD_PARTY.md,CHANGELOG.md,copyright}; do
  [ -s "$prefix/$f" ] || fail "the install lacks $f"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$prefix/bin/tinyfront" --version)" = "tinyfront $version" ] || fail "--version: $("$prefix/bin/tinyfront" --version)"
grep -q "release version=\"$version\"" "$prefix/share/metainfo/org.tinyfront.Tinyfront.metainfo.xml" || fail "metainfo lacks $version"
# The manual is the program's own --help: every option it lists is in the page.
for opt in $("$prefix/bin/tinyfront" --help | grep -o '^  --[a-z-]*'); do
  grep -qF -- "$(printf '%s' "$opt" | sed 's/-/\\-/g')" "$prefix/share/man/man6/tinyfront.6" || fail "the manual page lacks $opt"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.tinyfront.Tinyfront.desktop" || fail "the .desktop file"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.tinyfront.Tinyfront.metainfo.xml" >"$tmp/as.log" 2>&1 ||
    fail "metainfo: $(cat "$tmp/as.log")"
fi

# Started with nothing but its preference file; the settings screen names the version.
printf 'wait 3\ntap-ui MainPanel/btn_set\nwait 1\ndump %s/d.json\n' "$tmp" >"$tmp/s.txt"
env -u TF_ASSETS "$prefix/bin/tinyfront" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/s.txt" 2>"$tmp/err" ||
  fail "the installed game: $(tail -3 "$tmp/err")"
grep -q "\"text\": *\"Tiny Front $version\"" "$tmp/d.json" || fail "the settings screen does not show Tiny Front $version"
grep -qx "tinyfront $version, assets: $prefix/share/tinyfront" "$tmp/p/tinyfront.log" ||
  fail "the installed game did not run on its own assets: $(grep -m1 'assets:' "$tmp/p/tinyfront.log")"
env -u TF_ASSETS "$prefix/bin/tinyfront" validate >"$tmp/v" 2>&1 || fail "validate of the installed assets: $(head -3 "$tmp/v")"
echo "install e2e: ok"
