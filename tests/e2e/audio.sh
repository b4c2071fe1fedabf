#!/usr/bin/env bash
# The home music end to end, headless: it plays on the game's clock from the manager's creation,
# and a saved sound switch that is off pauses it and mutes the UI click. No sound card needed.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'wait 3\ndump %s/d.json\nwait 1\ndump %s/e.json\n' "$tmp" "$tmp" > "$tmp/s.txt"
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "headless run: $(tail -5 "$tmp/err")"
python3 - "$tmp/d.json" "$tmp/e.json" <<'PY' || exit 1
import json, sys
d, e = (json.load(open(f))["audio"] for f in sys.argv[1:3])
m = d["music"]
assert m["track"] == 0 and m["playing"] and m["enabled"] and not m["paused"], m
assert abs(m["volume"] - 1) < 1e-6, m
assert abs(e["music"]["position"] - m["position"] - 1) < 0.02, "one second of game time moves it by one"
assert d["clip"] is None and d["clips"] == 0, d
assert d["sound_switch"] is True and abs(d["ui_volume"] - 0.3) < 1e-6, d
assert d["device"] is False, "a headless run opens no sound device"
assert d["haptics"] == 0, d
PY

# The player switched sound off in an earlier run.
python3 -c 'import json,sys; p=json.load(open(sys.argv[1])); p["Data_audio_state"]=0; json.dump(p, open(sys.argv[1],"w"))' "$tmp/p.json"
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "second run: $(tail -5 "$tmp/err")"
python3 - "$tmp/d.json" "$tmp/e.json" <<'PY' || exit 1
import json, sys
d, e = (json.load(open(f))["audio"] for f in sys.argv[1:3])
assert d["music"]["paused"] and not d["music"]["playing"] and d["music"]["track"] == 0, d["music"]
assert e["music"]["position"] == d["music"]["position"], "paused music stands still"
assert d["sound_switch"] is False and d["ui_volume"] == 0, d
PY
echo "audio e2e: ok"
