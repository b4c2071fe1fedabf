#!/usr/bin/env bash
# Ten levels in a row by touch, on a fresh install, drawn offscreen on a small phone (360 x 720), as a player plays them: at home it
# buys every gold upgrade its winnings pay for, then draws an army that beats the level (a finger
# stroke per row, each after tapping the row's unit card; the new unit's card tapped away), fights,
# collects the reward and sits through each full-screen advert that comes. Level 11 must be reached,
# and the terminal must not show any line twice.
source "$(dirname "$0")/lib/common.sh"

# The returns home after which the network shows a full-screen advert: from the third battle on,
# one in two, as its frequency cap (60 s) lets them through.
adverts="3 5 7 9"

python3 - "$tmp" "$root" "$adverts" > "$tmp/session.txt" <<'PY'
import json, os, sys
tmp, root, adverts = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3].split()]
table = lambda name: json.load(open(os.path.join(root, "assets/Configs", name + ".json")))[name]
levels = {r["Level"]: r for r in table("LevelBase")}
prices = {r["GoldNumber"]: r["Gold"] for r in table("PlayerUpBase")}
unlocks = {r["UnLock"] for r in table("BingLockBase") if r["ID"] > 1}
# Each level's army, front row first: (unit type, soldiers, z of the row, x of its middle). Each
# wins its level at the upgrade step this player has there with soldiers to spare, also drawn a
# little off (checked with `tinyfront battle`).
armies = {
    1: [(1, 8, -2.0, 0)],
    2: [(1, 3, -1.5, 0), (2, 3, -4.0, 0)],
    3: [(1, 6, -1.5, 0), (2, 2, -3.5, 0)],
    4: [(3, 3, -1.5, 0), (1, 1, -3.0, 0), (2, 2, -4.0, 0)],
    5: [(3, 2, -1.5, 0), (1, 2, -3.0, 0), (2, 3, -4.5, 0)],
    6: [(3, 2, -1.5, 0), (1, 1, -3.0, 0), (4, 2, -5.0, 0)],
    7: [(3, 2, -1.5, -1.5), (1, 2, -3.0, -1.5), (2, 3, -4.5, -1.5)],
    8: [(1, 6, -1.5, 0), (2, 4, -3.2, 0)],
    9: [(3, 2, -1.5, 0), (1, 3, -3.0, 0), (2, 3, -4.6, 0)],
    10: [(3, 4, -1.5, 0), (4, 3, -5.0, 0)],
}
# The finger moves 0.4 a frame; the game puts a soldier down once it is 1.5 from the last one.
spacing, step = 1.6, 0.4
out = []
say = out.append
gold, bought = 0, 0
say("wait 2.5")
for level in range(1, 11):
    while gold >= prices[min(bought + 2, max(prices))]:
        gold -= prices[min(bought + 2, max(prices))]
        bought += 1
        say("tap-ui MainPanel/btn_power/btn_up")
        say("wait 0.6")
    say("dump %s/home%d.json" % (tmp, level))
    say("tap-ui MainPanel/btn_stargame")
    say("wait 1.2")
    if level in unlocks:
        say("tap-ui FirePanel/newunit")
        say("wait 0.3")
    for t, n, z, middle in armies[level]:
        say("tap-ui FirePanel/btn_%d" % t)
        say("wait 0.2")
        x = middle - spacing * (n - 1) / 2
        say("touch-world down %.2f %.2f" % (x, z))
        say("frames 2")
        for _ in range(round(spacing * (n - 1) / step)):
            x += step
            say("touch-world move %.2f %.2f" % (x, z))
            say("frames 1")
        say("touch-world up %.2f %.2f" % (x, z))
        say("wait 0.2")
    say("tap-ui FirePanel/btn_stargame")
    # The longest of these fights lasts about 22 s; the result comes 2 s after the verdict.
    say("wait 30")
    say("dump %s/result%d.json" % (tmp, level))
    say("tap-ui OverPanel/btn_get")
    gold += levels[level]["GoldSucc"]
    say("wait 1.5")
    say("dump %s/back%d.json" % (tmp, level))
    if level in adverts:
        # A full-screen video offers its skip after 5 s.
        say("wait 4")
        say("tap-ui advert/close")
        say("wait 0.5")
say("dump %s/home11.json" % tmp)
print("\n".join(out))
PY

"${drawn[@]}" "$bin" --offscreen --window 360x720 --prefs "$tmp/p.json" --seed 3 --script "$tmp/session.txt" >"$tmp/terminal" 2>&1 ||
    fail "the session did not run: $(tail -5 "$tmp/terminal")"

python3 - "$tmp" "$root" "$adverts" <<'PY' || exit 1
import json, os, sys
tmp, root, adverts = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3].split()]
d = lambda name: json.load(open(os.path.join(tmp, name + ".json")))
table = lambda name: json.load(open(os.path.join(root, "assets/Configs", name + ".json")))[name]
levels = {r["Level"]: r for r in table("LevelBase")}
prices = {r["GoldNumber"]: r["Gold"] for r in table("PlayerUpBase")}
gold, upgrades = 0, 1
for level in range(1, 11):
    home, result, back = d("home%d" % level), d("result%d" % level), d("back%d" % level)
    assert home["game"]["game_Level"] == level, (level, home["game"])
    # The player bought every upgrade its gold paid for, and paid for each.
    p = home["prefs"]
    bought = p["Data_UpGrade_Gold_Number"] - upgrades
    paid = sum(prices[min(upgrades + 1 + k, max(prices))] for k in range(bought))
    assert p["Data_Total_Gold"] == gold - paid < prices[min(p["Data_UpGrade_Gold_Number"] + 1, max(prices))], (level, gold, p)
    upgrades = p["Data_UpGrade_Gold_Number"]
    assert result["game"]["Over_State"] == 1, "level %d lost: armies %r" % (level, result["armies"])
    gold = home["prefs"]["Data_Total_Gold"] + levels[level]["GoldSucc"]
    assert back["prefs"]["Data_Total_Gold"] == gold, (level, gold, back["prefs"])
    assert back["game"]["game_Level"] == level + 1, (level, back["game"])
    showing = back["ads"]["showing"]
    assert (showing or {}).get("kind") == ("full-screen" if level in adverts else None), (level, showing)
last = d("home11")
assert last["game"]["game_Level"] == 11 and last["prefs"]["Data_Game_Level"] == 11, last["game"]
assert last["prefs"]["Data_UpGrade_Gold_Number"] > 4, "bought too little: %r" % last["prefs"]
full = last["ads"]["fullScreenVideo"]
assert full["shows"] == full["closes"] == len(adverts) and last["ads"]["showing"] is None, last["ads"]
PY

# What the player's terminal showed: no line twice (an empty one passes: problems only go there).
dup=$(sort "$tmp/terminal" | uniq -d | head -3)
[ -z "$dup" ] || fail "the terminal repeats: $dup"
grep -q 'OnInit==========MainPanel' "$tmp/tinyfront.log" || fail "the session left no log"
echo "ten levels e2e: ok"
