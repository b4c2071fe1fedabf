#!/usr/bin/env bash
# Music and sounds end to end, headless: the home music plays on the game's clock from the manager's
# creation, a saved sound switch that is off pauses it and mutes the UI click, and one battle by
# touch runs the jingle rules. No sound card needed.
source "$(dirname "$0")/lib/common.sh"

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

# One battle, by touch: the start jingle silences the music until the battle music takes over at
# 98 % of it, the fight's cue and sounds play over it, victory silences it until the return home,
# which restarts the home music from its beginning.
python3 - "$tmp" "$root" > "$tmp/b.txt" <<'PY'
import sys
tmp = sys.argv[1]
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import finger
say = print
say("wait 2.5")
say("tap-ui MainPanel/btn_stargame")
say("frames 2")
say("dump %s/start.json" % tmp)
say("wait 2.2")
say("dump %s/battle.json" % tmp)
finger.stroke(say)
say("wait 0.3")
say("tap-ui FirePanel/btn_stargame")
say("frames 2")
say("dump %s/fight.json" % tmp)
say("wait 25")
say("dump %s/victory.json" % tmp)
say("tap-ui OverPanel/btn_get")
say("frames 2")
say("dump %s/home.json" % tmp)
PY
# A fresh install (the switch is on).
"$bin" --headless --prefs "$tmp/fresh/p.json" --seed 3 --script "$tmp/b.txt" 2>"$tmp/err" || fail "battle run: $(tail -5 "$tmp/err")"
python3 - "$tmp" <<'PY' || exit 1
import json, sys
a = {n: json.load(open("%s/%s.json" % (sys.argv[1], n))) for n in ("start", "battle", "fight", "victory", "home")}
s = a["start"]["audio"]
assert s["clip"] and s["clip"]["name"] == "kaishi" and s["clip"]["playing"], s["clip"]
assert not s["music"]["enabled"] and not s["music"]["playing"], s["music"]
b = a["battle"]["audio"]
assert b["music"]["enabled"] and b["music"]["playing"] and b["music"]["track"] == 1, b["music"]
f = a["fight"]["audio"]
assert f["clip"]["name"] == "kaizhan" and abs(f["clip"]["time_left"] - 1.4) < 0.1, f["clip"]
assert a["victory"]["game"]["Over_State"] == 1, "the scripted army wins"
v = a["victory"]["audio"]
assert not v["music"]["enabled"] and not v["music"]["playing"], v["music"]
assert v["fight"]["played"] > 0 and v["fight"]["sounding"] <= 8, v["fight"]
h = a["home"]["audio"]
assert h["music"]["playing"] and h["music"]["track"] == 0 and h["music"]["position"] < 0.1, h["music"]
assert h["clip"] is None or not h["clip"]["playing"], h["clip"]
PY

echo "audio e2e: ok"
