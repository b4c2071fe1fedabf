#!/usr/bin/env bash
# Battles played by touch are kept as replays beside the save, and each one fought again by
# `tinyfront replay` ends on its recorded hash: a drawn army with an undo, then an empty one (a
# defeat), after a while on the home screen. The dump names the last battle's file.
source "$(dirname "$0")/lib/common.sh"

python3 - "$tmp" "$root" > "$tmp/play.txt" <<'PY'
import sys
tmp = sys.argv[1]
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import finger
say = print
say("wait 3.3")
say("tap-ui MainPanel/btn_stargame")
say("wait 1.2")
finger.stroke(say)
say("wait 0.3")
say("tap-ui FirePanel/btn_cx")
say("wait 0.4")
say("tap-ui FirePanel/btn_stargame")
say("wait 25")
say("dump %s/first.json" % tmp)
say("tap-ui OverPanel/btn_get")
say("wait 7.1")
say("tap-ui MainPanel/btn_stargame")
say("wait 0.8")
say("tap-ui FirePanel/newunit")  # level 2 opens the archers: their card goes first
say("wait 0.2")
say("touch-world down 0 -4")
say("frames 2")
say("touch-world up 0 -4")
say("wait 0.3")
say("tap-ui FirePanel/btn_cx")
say("wait 0.3")
say("tap-ui FirePanel/btn_stargame")
say("wait 2.5")
say("dump %s/second.json" % tmp)
PY

"$bin" --headless --prefs "$tmp/p.json" --seed 5 --script "$tmp/play.txt" >"$tmp/out" 2>"$tmp/err" ||
    fail "the battles did not run: $(tail -5 "$tmp/err")"

files=("$tmp"/replays/battle-*.json)
[ ${#files[@]} -eq 2 ] || fail "two battles, ${#files[@]} replays: $(ls "$tmp" "$tmp/replays" 2>&1)"

python3 - "$tmp" <<'PY' || fail "the dumps do not name the replays"
import json, os, sys
tmp = sys.argv[1]
first, second = (json.load(open(os.path.join(tmp, n + ".json"))) for n in ("first", "second"))
names = sorted(os.listdir(os.path.join(tmp, "replays")))
# However the level's balance goes, the battle was decided.
assert first["replay"]["last_outcome"] in ("victory", "defeat"), first["replay"]
assert os.path.basename(first["replay"]["last_file"]) == names[0], (first["replay"], names)
assert second["replay"]["last_outcome"] == "defeat", second["replay"]
assert os.path.basename(second["replay"]["last_file"]) == names[1], (second["replay"], names)
r = json.load(open(os.path.join(tmp, "replays", names[0])))
kinds = [e[0] for e in r["events"]]
assert "undo" in kinds and kinds[-1] == "fight", kinds
assert r["warmup"]["frames"] > 0, r["warmup"]
PY

for f in "${files[@]}"; do
    "$bin" replay "$f" >"$tmp/line" 2>"$tmp/err" || fail "$(basename "$f") did not replay: $(cat "$tmp/err")"
    python3 - "$tmp/line" "$f" <<'PY' || fail "$(basename "$f"): $(cat "$tmp/line")"
import json, sys
line = json.loads(open(sys.argv[1]).read())
r = json.load(open(sys.argv[2]))
assert line["outcome"] == r["end"]["outcome"] and line["hash"] == r["end"]["hash"], (line, r["end"])
PY
done
exit 0
