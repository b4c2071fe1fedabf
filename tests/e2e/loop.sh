#!/usr/bin/env bash
# The whole game loop by touch, headless, on a fresh install: home -> battle (a line of infantry
# drawn with a finger) -> victory -> home on level 2 with level 1's victory gold; then a battle
# with no army left standing -> defeat -> home, still on level 2. The terminal stays quiet.
source "$(dirname "$0")/lib/common.sh"

python3 - "$tmp" "$root" > "$tmp/loop.txt" <<'PY'
import sys
tmp = sys.argv[1]
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import finger
out = []
say = out.append
say("wait 2.5")
say("dump %s/home.json" % tmp)
say("tap-ui MainPanel/btn_stargame")
say("wait 1.2")
say("dump %s/drawing.json" % tmp)
# One stroke across the player's half: a soldier every 1.5 units until the budget runs out.
finger.stroke(say)
say("wait 0.3")
say("dump %s/drawn.json" % tmp)
say("tap-ui FirePanel/btn_stargame")
say("wait 25")
say("dump %s/victory.json" % tmp)
say("tap-ui OverPanel/btn_get")
say("wait 1.5")
say("dump %s/level2.json" % tmp)
# Second battle: level 2 opens the archers, whose card is tapped away first; then one soldier
# drawn and taken back, and the fight with nobody on the field.
say("tap-ui MainPanel/btn_stargame")
say("wait 1.2")
say("tap-ui FirePanel/newunit")
say("wait 0.2")
say("touch-world down 0 -4")
say("frames 2")
say("touch-world up 0 -4")
say("wait 0.3")
say("tap-ui FirePanel/btn_cx")
say("wait 0.3")
say("dump %s/undone.json" % tmp)
say("tap-ui FirePanel/btn_stargame")
say("wait 2.5")
say("dump %s/defeat.json" % tmp)
say("tap-ui OverPanel/btn_get")
say("wait 1.5")
say("dump %s/after.json" % tmp)
print("\n".join(out))
PY

"$bin" --headless --prefs "$tmp/p.json" --seed 3 --script "$tmp/loop.txt" >"$tmp/out" 2>"$tmp/err" ||
    fail "the loop did not run: $(tail -5 "$tmp/err")"

python3 - "$tmp" "$root" <<'PY' || fail "the loop went wrong (stderr: $(head -c 600 "$tmp/err"))"
import json, os, sys
tmp, root = sys.argv[1], sys.argv[2]
d = lambda name: json.load(open(os.path.join(tmp, name + ".json")))
levels = {r["Level"]: r for r in json.load(open(os.path.join(root, "assets/Configs/LevelBase.json")))["LevelBase"]}

home = d("home")
p = home["panels"]
assert p["IsGameUIManager"] is False and p["panels"]["MainPanel"]["shown"], p
assert p["masks"] == 0, p

drawing = d("drawing")
assert drawing["panels"]["IsGameUIManager"] is True, drawing["panels"]
assert drawing["game"]["game_power"] == levels[1]["Power"], drawing["game"]

drawn = d("drawn")
assert drawn["armies"]["lan"] >= 6, "a stroke across the field drew %r soldiers" % drawn["armies"]
assert drawn["game"]["game_power"] < levels[1]["Power"], drawn["game"]

v = d("victory")
assert v["game"]["Over_State"] == 1, "the first battle: %r, armies %r" % (v["game"]["Over_State"], v["armies"])
assert v["panels"]["panels"]["OverPanel"]["shown"] and v["panels"]["masks"] == 1, v["panels"]

l2 = d("level2")
assert l2["game"]["game_Level"] == 2 and l2["prefs"]["Data_Game_Level"] == 2, l2["game"]
assert l2["prefs"]["Data_Total_Gold"] == levels[1]["GoldSucc"], l2["prefs"]
assert l2["prefs"]["Data_GameOver_Number"] == 1, l2["prefs"]
assert l2["panels"]["IsGameUIManager"] is False and l2["panels"]["masks"] == 0, l2["panels"]
assert l2["armies"]["lan"] == 0 and l2["armies"]["hong"] > 0, l2["armies"]

# The taps on the buttons over the field drew nothing: the UI took them.
u = d("undone")
assert u["armies"]["lan"] == 0 and u["game"]["game_power"] == levels[2]["Power"], (u["armies"], u["game"])

f = d("defeat")
assert f["game"]["Over_State"] == 2, f["game"]
after = d("after")
assert after["game"]["game_Level"] == 2, after["game"]
assert after["prefs"]["Data_Total_Gold"] == levels[1]["GoldSucc"] + levels[2]["GoldFail"], after["prefs"]
assert after["panels"]["masks"] == 0, after["panels"]
PY

# A player's terminal shows problems only; the game's diagnostics went to the log.
if grep -q 'OnInit==========\|开始游戏' "$tmp/err"; then fail "diagnostic lines on the terminal: $(head -3 "$tmp/err")"; fi
grep -q 'OnInit==========MainPanel' "$tmp/tinyfront.log" || fail "the log file lacks the diagnostics"
echo "loop e2e: ok"
