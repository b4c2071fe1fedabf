#!/usr/bin/env bash
# The hostile inputs that once crashed the program or misreported, end to end: each gets one clear
# line (or a sane result) and the right exit code, never a signal.
# Usage: bash hardening.sh <path-to-tinyfront> <repo-root>
source "$(dirname "$0")/lib/common.sh"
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
    rm -rf "$tmp/assets" && cp -r "$root/assets" "$tmp/assets"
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
# Two games on one save: the second is refused with one line; the first plays on.
rm -rf "$tmp/p" && mkdir "$tmp/p"
printf 'frames 10000000\n' >"$tmp/long.txt"
"$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/long.txt" >/dev/null 2>&1 &
first=$!
for _ in $(seq 100); do [ -s "$tmp/p/prefs.json.lock" ] && break; sleep 0.1; done
run 1 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/s.txt"
grep -q "prefs.json is in use by another tinyfront (process $first)" "$tmp/err" || fail "second game: $(cat "$tmp/err")"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "second game: more than one line: $(cat "$tmp/err")"
kill -0 "$first" 2>/dev/null || fail "the first game did not play on"
kill "$first"
wait "$first" 2>/dev/null

# A NUL byte after the save's object: damage, set aside, not half a save loaded.
rm -rf "$tmp/p" && mkdir "$tmp/p"
printf '{"Data_Game_Level": 3}' >"$tmp/p/prefs.json.bak"
printf '{"Data_Game_Level": 1}\0{"Data_Game_Level": 9}' >"$tmp/p/prefs.json"
run 0 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/s.txt"
grep -q "holds a NUL byte" "$tmp/err" || fail "NUL in the save: $(cat "$tmp/err")"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["game"]["game_Level"] == 3, d["game"]' \
    "$tmp/d.json" || fail "NUL in the save: the backup was not used"

# Script words are names, never raw bytes on the terminal or paths out of the assets.
printf 'dump %s/x\0y\n' "$tmp" >"$tmp/nul.txt"
run 2 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/nul.txt"
grep -q 'x\\x00y'"'"' holds a NUL byte' "$tmp/err" || fail "dump with a NUL: $(cat "$tmp/err")"
[ ! -e "$tmp/x" ] || fail "dump with a NUL wrote to the cut name"
printf 'show-ui ../../../../etc/passwd x\n' >"$tmp/path.txt"
run 2 "$bin" --headless --prefs "$tmp/p/prefs.json" --script "$tmp/path.txt"
grep -q "is not a package name" "$tmp/err" || fail "show-ui with a path: $(cat "$tmp/err")"

# A part of --assets longer than any file name: one line, not an abort.
run 2 "$bin" validate --assets "$tmp/$(printf 'a%.0s' $(seq 300))"
grep -q "cannot be used: File name too long" "$tmp/err" || fail "long --assets: $(cat "$tmp/err")"

# UI packages, the first scene and a first content error, which the first round did not reach.
mutate 'import sys; p = sys.argv[1] + "/UI/FirePanel.json"; t = open(p).read(); d = "{\"kind\": \"group\", \"children\": [" * 50000 + "]}" * 50000; open(p, "w").write(t.replace("\"children\": [", "\"children\": [" + d + ", ", 1))' \
    'UI/FirePanel: [A-Za-z]*: lists and objects nest deeper than 256 levels'
printf 'wait 3\ntap-ui MainPanel/btn_stargame\nframes 10\n' >"$tmp/battle.txt"
run 0 "$bin" --headless --assets "$tmp/assets" --prefs "$tmp/p/prefs.json" --script "$tmp/battle.txt"
grep -q "error: ui: the panel FirePanel is not shown: UI/FirePanel" "$tmp/err" || fail "deep battle panel: $(cat "$tmp/err")"
run 0 "$bin" battle --level 1 --blue "1@0,-5" --assets "$tmp/assets"
mutate 'import json, sys; p = sys.argv[1] + "/UI/AddGoldPanel.json"; d = json.load(open(p)); d["components"]["Main"]["children"][4] = {"kind": "component", "xy": [0, 0], "src": "ui://AddGoldPanel/Main"}; json.dump(d, open(p, "w"))' \
    "UI/AddGoldPanel: Main/(component): 'src': ui://AddGoldPanel/Main includes itself"
printf 'wait 3\ntap-ui MainPanel/btn_totalgold\nframes 5\ntap-ui MainPanel/btn_set\nframes 5\n' >"$tmp/gold.txt"
run 0 "$bin" --headless --assets "$tmp/assets" --prefs "$tmp/p/prefs.json" --script "$tmp/gold.txt"
[ "$(grep -c 'error: ui: the panel AddGoldPanel is not shown' "$tmp/err")" -eq 1 ] || fail "gold bonus: $(cat "$tmp/err")"
mutate 'import json, sys; p = sys.argv[1] + "/Scenes/Launch.json"; d = json.load(open(p)); d["objects"][-1]["components"] = []; json.dump(d, open(p, "w"))' \
    'Scenes/Launch.json: -: StepGame: the game needs an active object with a StepGame component'
rm -rf "$tmp/assets" && cp -r "$root/assets" "$tmp/assets"
python3 -c 'import sys; p = sys.argv[1] + "/Configs/BingLockBase.json"; t = open(p).read(); open(p, "w").write(t.replace("\"Power\": 1,", "\"Power\": 1e400,", 1))' "$tmp/assets"
run 1 "$bin" battle --level 1 --blue "1@0,-5" --assets "$tmp/assets"
grep -q "red army (Configs/BingLockBase: not valid JSON" "$tmp/err" || fail "battle on a broken unit table names it: $(cat "$tmp/err")"
echo "hardening e2e: ok"
