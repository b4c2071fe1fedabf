#!/usr/bin/env bash
# The home screen's recent battles by touch, headless: after a battle, home -> the list (newest
# first, a page of rows at a time, each with its verdict, level and the player's own date) -> the
# battle -> 4x to its recorded end -> back to the list -> back home, where its own battlefield stands
# again. Battles of other content say so on their rows and do not play; a damaged file is left out.
# Nothing saved changes, nothing is paid, no advert comes, no replay is written.
source "$(dirname "$0")/lib/common.sh"

# Older battles already kept: nine fought with other content (a page and a row more), one damaged.
mkdir -p "$tmp/replays"
"$bin" battle --level 3 --blue "1@0,-3;2@1,-4" --record "$tmp/other.json" >/dev/null ||
    fail "the battle command did not record"
python3 - "$tmp" <<'PY'
import json, os, sys
tmp = sys.argv[1]
r = json.load(open(os.path.join(tmp, "other.json")))
r["content"] = "0" * len(r["content"])
for n in range(1, 10):
    json.dump(r, open(os.path.join(tmp, "replays", "battle-20000101-000000-%02d.json" % n), "w"))
open(os.path.join(tmp, "replays", "battle-20000102-000000-01.json"), "w").write('{"format": "tinyf')
PY

python3 - "$tmp" "$root" > "$tmp/list.txt" <<'PY'
import sys
tmp, root = sys.argv[1], sys.argv[2]
sys.path.insert(0, root + "/tests/e2e/lib")
import finger
say = print
finger.first_battle(say)
say("tap-ui OverPanel/btn_get")
say("wait 1.5")
say("dump %s/home.json" % tmp)
say("tap-ui MainPanel/btn_replays")
say("wait 0.5")
say("dump %s/page1.json" % tmp)
say("tap-ui ReplaysPanel/btn_older")
say("frames 2")
say("dump %s/page2.json" % tmp)
# Another content's battle: its row says so, and a tap plays nothing.
say("tap-ui ReplaysPanel/row_1")
say("frames 2")
say("dump %s/other.json" % tmp)
say("tap-ui ReplaysPanel/btn_newer")
say("frames 2")
say("tap-ui ReplaysPanel/row_0")
say("wait 0.5")
say("tap-ui WatchPanel/btn_x4")
say("wait 12")
say("dump %s/done.json" % tmp)
say("tap-ui WatchPanel/btn_back")
say("wait 0.3")
say("dump %s/back.json" % tmp)
# The back key ends a watch too.
say("tap-ui ReplaysPanel/row_0")
say("wait 1")
say("key Escape")
say("wait 0.3")
say("dump %s/escape.json" % tmp)
say("tap-ui ReplaysPanel/btn_back")
say("wait 1.5")
say("dump %s/after.json" % tmp)
PY

# The player's clock is eight hours ahead of UTC.
TZ=UTC-8 "$bin" --headless --prefs "$tmp/p.json" --seed 5 --script "$tmp/list.txt" >"$tmp/out" 2>"$tmp/err" ||
    fail "the script did not run: $(tail -5 "$tmp/err")"
grep -q "recent battles: replay '.*battle-20000102-000000-01.json': damaged" "$tmp/err" ||
    fail "the damaged battle is not named: $(tail -3 "$tmp/err")"

python3 - "$tmp" <<'PY' || fail "the recent battles went wrong"
import datetime, glob, json, os, sys
tmp = sys.argv[1]
d = lambda n: json.load(open(os.path.join(tmp, n + ".json")))
home, page1, page2, other, done, back, escape, after = (
    d(n) for n in ("home", "page1", "page2", "other", "done", "back", "escape", "after"))

def nodes(s):
    return {n["path"]: n for n in s["ui"]["nodes"]}

def watching(s):
    return s.get("watch", {}).get("watching", False)

def shown(s, panel):
    return s["panels"]["panels"][panel]["shown"]

mine = home["replay"]["last_file"]
recorded = json.load(open(mine))["recorded"]
local = datetime.datetime.strptime(recorded, "%Y-%m-%dT%H:%M:%SZ") + datetime.timedelta(hours=8)
verdict = {"victory": 0, "defeat": 1, "timeout": 2}

n = nodes(page1)
row0, row1 = "ReplaysPanel/row_0", "ReplaysPanel/row_1"
assert n[row0]["controllers"] == {"c_verdict": verdict[home["replay"]["last_outcome"]], "c_play": 0}, n[row0]
assert n[row0 + "/txt_level"]["text"] == "1", n[row0 + "/txt_level"]
assert n[row0 + "/txt_day"]["text"] == local.strftime("%Y-%m-%d"), (n[row0 + "/txt_day"], recorded)
assert n[row0 + "/txt_time"]["text"] == local.strftime("%H:%M"), (n[row0 + "/txt_time"], recorded)
assert n[row1]["controllers"]["c_play"] == 1 and n[row1 + "/txt_level"]["text"] == "3", n[row1]
assert row1 + "/txt_time" not in n, "another content's row shows its note, not the time"
assert "ReplaysPanel/row_7" in n and n["ReplaysPanel/txt_page"]["text"] == "1 / 2", n.get("ReplaysPanel/txt_page")
assert "ReplaysPanel/txt_empty" not in n
# Ten readable battles: the second page holds two rows.
n = nodes(page2)
assert n["ReplaysPanel/txt_page"]["text"] == "2 / 2" and row1 in n and "ReplaysPanel/row_2" not in n, n.keys()
assert n["ReplaysPanel/btn_older"]["grayed"] and not n["ReplaysPanel/btn_newer"]["grayed"]
assert not watching(other) and shown(other, "ReplaysPanel"), other.get("watch")

assert done["watch"]["phase"] == "done" and done["watch"]["speed"] == 4, done["watch"]
assert done["watch"]["matches"] and done["watch"]["hash"] == home["replay"]["last_hash"], done["watch"]
assert not any(p["path"].startswith("MainPanel/") for p in done["ui"]["nodes"]), "the home shows through"
assert not watching(back) and shown(back, "ReplaysPanel"), back["watch"]
assert not watching(escape) and shown(escape, "ReplaysPanel"), escape["watch"]
assert shown(after, "MainPanel") and not shown(after, "ReplaysPanel"), after["panels"]

# Home again as it was: nothing saved changed, no advert, the level's red army on a battlefield of
# its own and no blue soldier of the watched battle.
for s in (page1, done, back, escape, after):
    assert s["prefs"] == home["prefs"], (s["prefs"], home["prefs"])
    shows = lambda s: [s["ads"][v]["shows"] for v in ("rewardVideo", "fullScreenVideo")] + [s["ads"]["showing"]]
    assert shows(s) == shows(home), (shows(s), shows(home))
assert after["game"]["game_Level"] == home["game"]["game_Level"], after["game"]
assert after["armies"]["lan"] == 0 and after["armies"]["hong"] == home["armies"]["hong"], after["armies"]
assert after["game"]["game_power"] == home["game"]["game_power"], after["game"]
assert after["camera"] == home["camera"], (after["camera"], home["camera"])
assert len(glob.glob(os.path.join(tmp, "replays", "battle-*.json"))) == 11
PY
exit 0
