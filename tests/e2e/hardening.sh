#!/usr/bin/env bash
# The hostile inputs that once crashed the program or misreported, end to end: each gets one clear
# line (or a sane result) and the right exit code, never a signal.
# Usage: bash hardening.sh <path-to-tinyfront> <repo-root>
set -u
bin=$1
repo=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# run EXPECTED-CODE ARGS...: runs the program, its stderr in $tmp/err
run() {
    local want=$1; shift
    "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$* exited $got, not $want: $(tail -3 "$tmp/err")"
}

printf 'wait 3\ndump %s/d.json\n' "$tmp" >"$tmp/s.txt"

# Damaged saves: set aside with one line, the game starts from defaults.
for save in '{"Data_Game_Level": 1e400}' '{"Data_Game_Level": "7"}' '{"Data_Total_Gold": 18446744071562067968}' \
    $'{"Data_Game_Level": "\xff"}'; do
    rm -rf "$tmp/p" && mkdir "$tmp/p" && printf '%s' "$save" >"$tmp/p/prefs.json"
    run 0 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/s.txt"
    [ "$(grep -c 'error: preferences: ' "$tmp/err")" -eq 1 ] || fail "save $save: $(cat "$tmp/err")"
    ls "$tmp/p" | grep -q '^prefs.json.damaged-' || fail "save $save was not set aside"
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["game"]["game_Level"] == 1, d["game"]' \
        "$tmp/d.json" || fail "save $save: the dump is not valid JSON or the level is wrong"
done

# The level steps stop at the top of the range.
rm -rf "$tmp/p" && mkdir "$tmp/p" && echo '{"Data_Game_Level": 2147483647}' >"$tmp/p/prefs.json"
printf 'wait 3\nkey A\nframes 2\ndump %s/d.json\n' "$tmp" >"$tmp/a.txt"
run 0 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/a.txt"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["game"]["game_Level"] == 999999, d["game"]' \
    "$tmp/d.json" || fail "level past the range"

# Failed writes are errors with a non-zero exit.
printf 'dump /dev/full\n' >"$tmp/full.txt"
run 2 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/full.txt"
grep -q "cannot write the dump to '/dev/full'" "$tmp/err" || fail "dump /dev/full: $(cat "$tmp/err")"
run 2 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp"
grep -q "cannot read the script" "$tmp/err" || fail "a folder as the script: $(cat "$tmp/err")"

# Command-line values out of range.
run 2 "$bin" --headless --step 1e-9 --seconds 1
grep -q -- "--step" "$tmp/err" || fail "--step 1e-9: $(cat "$tmp/err")"

# Mutated content: validate names the fault and exits 1.
mutate() {
    rm -rf "$tmp/assets" && cp -r "$repo/assets" "$tmp/assets"
    python3 -c "$1" "$tmp/assets" || fail "could not mutate: $1"
    run 1 "$bin" validate --assets "$tmp/assets"
    grep -q "$2" "$tmp/out" || fail "validate missed $2: $(head -5 "$tmp/out")"
}
mutate 'import sys; open(sys.argv[1] + "/Props/self.json", "w").write("{\"template\": \"Props/self\"}")' \
    'Props/self.json: (root): template: "Props/self" includes Props/self again'
mutate 'import sys; open(sys.argv[1] + "/Props/t5.json", "w").write("{\"components\": [{\"type\": 5}]}")' \
    'Props/t5.json: (root): components\[0\]: a component needs a "type" name'
mutate 'import sys; open(sys.argv[1] + "/Configs/GameTips.json", "w").write("{\"GameTips\": [{\"ID\": 1e400}]}")' \
    'Configs/GameTips.json: (whole file): -: not valid JSON'
mutate 'import os, sys; os.makedirs(sys.argv[1] + "/UI", exist_ok=True); open(sys.argv[1] + "/UI/Broken.json", "w").write("{\"name\": \"Broken\", \"images\": {\"x\": {\"region\": [0, 1e400]}}}")' \
    'UI/Broken: not valid JSON'
echo "hardening e2e: ok"
