#!/usr/bin/env bash
# "Watch again" by touch, headless: after a battle the result's replay button shows it once more
# from the fight's start; paused it stands still, at 4x it reaches the recorded end (the same state
# hash), and back returns to the result, which still pays once. Nothing saved changes meanwhile and
# no new replay is written.
source "$(dirname "$0")/lib/common.sh"

python3 - "$tmp" "$root" > "$tmp/watch.txt" <<'PY'
import sys
tmp = sys.argv[1]
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import finger
say = print
finger.first_battle(say)
say("dump %s/result.json" % tmp)
say("tap-ui OverPanel/btn_replay")
say("wait 0.5")
say("tap-ui WatchPanel/btn_pause")
# Paused, no time passes at all: frames, not seconds, are waited.
say("frames 10")
say("dump %s/paused1.json" % tmp)
say("frames 30")
say("dump %s/paused2.json" % tmp)
# Two fingers twice as far apart: the camera comes half the way closer; then the first one alone
# turns it (100 pixels to the right: 30 degrees).
say("finger down 1 270 300")
say("finger down 2 270 500")
say("frames 2")
say("finger move 1 270 200")
say("finger move 2 270 600")
say("frames 2")
say("dump %s/pinched.json" % tmp)
say("finger up 2")
say("frames 1")
say("finger move 1 370 200")
say("frames 2")
say("finger up 1")
say("frames 1")
say("dump %s/turned.json" % tmp)
say("tap-ui WatchPanel/btn_x4")
say("wait 12")
say("dump %s/done.json" % tmp)
say("tap-ui WatchPanel/btn_back")
say("wait 0.5")
say("dump %s/back.json" % tmp)
say("tap-ui OverPanel/btn_get")
say("wait 1.5")
say("dump %s/home.json" % tmp)
PY

"$bin" --headless --prefs "$tmp/p.json" --seed 5 --script "$tmp/watch.txt" >"$tmp/out" 2>"$tmp/err" ||
    fail "the script did not run: $(tail -5 "$tmp/err")"

python3 - "$tmp" <<'PY' || fail "watching again went wrong"
import json, os, sys
tmp = sys.argv[1]
d = lambda n: json.load(open(os.path.join(tmp, n + ".json")))
result, p1, p2, done, back, home = (d(n) for n in ("result", "paused1", "paused2", "done", "back", "home"))
pinched, turned = d("pinched")["watch"], d("turned")["watch"]
saved = lambda s: {k: s["prefs"].get(k) for k in ("Data_Total_Gold", "Data_Game_Level", "Data_GameOver_Number")}

assert p1["watch"]["watching"] and p1["watch"]["paused"], p1["watch"]
assert p1["watch"]["frame"] == p2["watch"]["frame"] > p1["watch"]["fight_start"], (p1["watch"], p2["watch"])
before = p2["watch"]["camera"]
assert pinched["fingers"] == 2 and turned["fingers"] == 0, (pinched, turned)
assert abs(pinched["camera"]["distance"] - before["distance"] / 2) < 1e-3, (pinched["camera"], before)
assert pinched["camera"]["yaw"] == before["yaw"] and pinched["frame"] == p2["watch"]["frame"], pinched
assert abs(turned["camera"]["yaw"] - (before["yaw"] + 30)) < 1e-3, (turned["camera"], before)
assert turned["camera"]["distance"] == pinched["camera"]["distance"], turned["camera"]
assert done["watch"]["phase"] == "done" and done["watch"]["speed"] == 4, done["watch"]
assert done["watch"]["matches"] and done["watch"]["hash"] == result["replay"]["last_hash"], (done["watch"], result["replay"])
assert done["watch"]["outcome"] == result["replay"]["last_outcome"], done["watch"]
for s in (p1, p2, done, back):
    assert saved(s) == saved(result), (saved(s), saved(result))
assert len(os.listdir(os.path.join(tmp, "replays"))) == 1
assert not back["watch"]["watching"], back["watch"]
assert back["panels"]["panels"]["OverPanel"]["shown"], back["panels"]
assert back["game"]["isFireGame"] is False, back["game"]
# The result still pays, once.
assert home["prefs"]["Data_Total_Gold"] > result["prefs"]["Data_Total_Gold"], (saved(home), saved(result))
assert home["panels"]["panels"]["MainPanel"]["shown"], home["panels"]
PY
exit 0
