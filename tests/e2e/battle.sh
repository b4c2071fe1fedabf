#!/usr/bin/env bash
# One battle end to end through the battle command: a full budget of infantry in a line fights
# level 1 to a decision, an empty army loses it, a seed replays exactly, and bad arguments exit 2.
source "$(dirname "$0")/lib/common.sh"

budget=$(python3 -c "
import json, sys
rows = json.load(open(sys.argv[1]))['LevelBase']
print([r for r in rows if r['Level'] == 1][0]['Power'])" "$root/assets/Configs/LevelBase.json") || fail "cannot read level 1"
cost=$(python3 -c "
import json, sys
rows = json.load(open(sys.argv[1]))['BingLockBase']
print([r for r in rows if r['ID'] == 1][0]['Power'])" "$root/assets/Configs/BingLockBase.json") || fail "cannot read infantry"
count=$((budget / cost))

# One line of infantry across the player's half, one more than the budget pays for.
blue=""
for ((i = 0; i <= count; i++)); do
    x=$(python3 -c "print(round(-5 + 10 * $i / max($count, 1), 2))")
    blue="$blue${blue:+;}1@$x,-3"
done

check() {  # check <file> <python condition> <message>
    python3 - "$1" "$2" <<'PY' || fail "$3: $(cat "$1")"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 1, "one line expected"
r = json.loads(lines[0])
assert list(r) == ["outcome", "seconds", "placed", "power_left", "lan_left", "hong_left", "battlefield", "hash"], list(r)
assert eval(sys.argv[2]), sys.argv[2]
PY
}

"$bin" battle --level 1 --blue "$blue" --seed 11 >"$tmp/win" 2>"$tmp/err" || fail "battle run: $(cat "$tmp/err")"
# The command's contract, whatever the balance: the budget pays for as many as it can, and the battle
# is decided with one side gone (which side wins is the balance's business: docs/balance.md).
check "$tmp/win" "r['outcome'] in ('victory', 'defeat') and r['placed'] == $count \
    and r['power_left'] == $budget - $count * $cost and 1 <= r['battlefield'] <= 6 and r['seconds'] > 0 \
    and (r['hong_left'] == 0) == (r['outcome'] == 'victory') and (r['lan_left'] == 0) == (r['outcome'] == 'defeat')" \
    "a full budget of infantry fights level 1 to a decision"
[ -s "$tmp/err" ] && fail "the battle command writes nothing on stderr: $(head -3 "$tmp/err")"

"$bin" battle --level 1 --blue "$blue" --seed 11 >"$tmp/again" 2>/dev/null || fail "second run"
cmp -s "$tmp/win" "$tmp/again" || fail "the same seed must print the same line: $(cat "$tmp/win") / $(cat "$tmp/again")"

"$bin" battle --level 1 --blue "" --seed 11 >"$tmp/lose" 2>/dev/null || fail "empty army run"
check "$tmp/lose" "r['outcome'] == 'defeat' and r['placed'] == 0 and r['lan_left'] == 0 and r['hong_left'] >= 1 \
    and r['power_left'] == $budget" "an empty army loses level 1"

"$bin" battle --level 1 --blue "$blue" --seed 11 --max-seconds 0.5 >"$tmp/short" 2>/dev/null || fail "short run"
check "$tmp/short" "r['outcome'] == 'timeout' and r['seconds'] >= 0.5" "a fight cut short is a timeout"

# The state dump of the real game: the red army of level 1 stands idle; key A rebuilds it for level 2.
printf 'wait 2.5\ndump %s/d1.json\nkey A\nwait 0.2\ndump %s/d2.json\n' "$tmp" "$tmp" >"$tmp/s.txt"
"$bin" --headless --seed 4 --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "headless run: $(cat "$tmp/err")"
python3 - "$tmp" "$root/assets/Configs/LevelBase.json" <<'PY' || fail "state dump of the armies"
import json, sys
rows = {r["Level"]: r for r in json.load(open(sys.argv[2]))["LevelBase"]}
def red(level):
    return sum(1 for v in rows[level]["AllPos"].split(",") if int(v) > 0)
for name, level in (("d1", 1), ("d2", 2)):
    d = json.load(open(f"{sys.argv[1]}/{name}.json"))
    assert d["armies"] == {"lan": 0, "hong": red(level)}, (name, d["armies"])
    assert d["projectiles"] == 0, d["projectiles"]
    soldiers = d["soldiers"]
    assert len(soldiers) == red(level), len(soldiers)
    for s in soldiers:
        assert set(s) == {"tag", "bing_type", "blood", "attack", "position", "target", "state"}, s
        assert s["tag"] == "hong" and 1 <= s["bing_type"] <= 4 and s["blood"] > 0 and len(s["position"]) == 3
        assert s["target"] is None and s["state"] is None, s
PY

# A broken layout is one clear error naming the field, not a victory over no one.
cp -r "$root/assets" "$tmp/assets"
python3 - "$tmp/assets/Configs/LevelBase.json" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'("Level": 1,[^\n]*"AllPos": ")[^"]*', lambda m: m.group(1) + "0,1,9,1", text, count=1)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
"$bin" battle --assets "$tmp/assets" --level 1 --blue "$blue" >"$tmp/out" 2>"$tmp/err"
[ $? -eq 1 ] || fail "a broken layout must fail the battle"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "AllPos" "$tmp/err" || fail "one line naming AllPos: $(cat "$tmp/err")"
[ -s "$tmp/out" ] && fail "no result line for a broken layout"

# A sandbox battle: both armies of the size asked for, fought to a decision, with the very same
# outcome whichever way the soldiers search for their targets.
"$bin" battle --level 8 --sandbox 24 --targeting literal >"$tmp/lit" 2>"$tmp/err" || fail "sandbox run: $(cat "$tmp/err")"
"$bin" battle --level 8 --sandbox 24 >"$tmp/idx" 2>/dev/null || fail "indexed sandbox run"
check "$tmp/idx" "r['outcome'] in ('victory', 'defeat') and r['placed'] == 24 \
    and (r['lan_left'] == 0) != (r['hong_left'] == 0)" "a sandbox battle of 24 a side is fought to a decision"
cmp -s "$tmp/lit" "$tmp/idx" || fail "literal and indexed targeting must agree: $(cat "$tmp/lit") / $(cat "$tmp/idx")"

for bad in "--level 0 --blue ''" "--level 1 --blue 9@0,-3" "--level 1 --blue 1@0,5" "--level 1" "--level 1 --blue '' --seed x"; do
    eval "\"$bin\" battle $bad" >"$tmp/out" 2>"$tmp/err"
    [ $? -eq 2 ] || fail "bad arguments ($bad) must exit 2"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "one error line for ($bad): $(cat "$tmp/err")"
    [ -s "$tmp/out" ] && fail "no result line for ($bad)"
done
echo "battle e2e: ok"
