#!/usr/bin/env bash
# Adverts end to end: the SDK initialises on the game's first frames and both videos are loaded
# within five seconds on every run; a network that cannot initialise leaves the game running with
# no video; a bad --ads value and an `ad close` with nothing shown stop with one line.
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'wait 5\ndump %s/d.json\n' "$tmp" > "$tmp/s.txt"
for run in 1 2; do
  "$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "headless run: $(tail -5 "$tmp/err")"
  cp "$tmp/d.json" "$tmp/d$run.json"
done
python3 - "$tmp/d1.json" "$tmp/d2.json" <<'PY' || exit 1
import json, sys
a, b = (json.load(open(p))["ads"] for p in sys.argv[1:])
assert a == b, "two runs saw different adverts: %r / %r" % (a, b)
assert a["sdk"] == "ready", a
for v in ("rewardVideo", "fullScreenVideo"):
    assert a[v]["exists"] and a[v]["loaded"] and a[v]["ready"], (v, a[v])
assert a["showing"] is None and a["event_reward"] == "" and a["broadcasts"] == 0, a
PY

"$bin" --headless --prefs "$tmp/p.json" --ads "init=fail,load=2" --script "$tmp/s.txt" 2>"$tmp/err" \
  || fail "init=fail run: $(tail -5 "$tmp/err")"
grep -q "initialisation failed: cannot reach the ad network" "$tmp/err" || fail "no initialisation failure line"
python3 -c '
import json, sys
a = json.load(open(sys.argv[1]))["ads"]
assert a["sdk"] == "failed" and not a["rewardVideo"]["exists"] and not a["fullScreenVideo"]["exists"], a
assert json.load(open(sys.argv[1]))["game"]["game_Level"] == 1' "$tmp/d.json" || fail "init=fail state"

"$bin" --headless --ads "fill=0.5,load=soon" 2>"$tmp/err" >/dev/null
[ $? -eq 2 ] || fail "a bad --ads value must exit 2"
head -1 "$tmp/err" | grep -q "^tinyfront: --ads: bad network setting 'load=soon'" || fail "bad --ads line: $(head -1 "$tmp/err")"

printf 'wait 1\nad close\n' > "$tmp/close.txt"
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/close.txt" 2>"$tmp/err"
[ $? -eq 2 ] || fail "ad close with no advert must stop the script with exit 2"
grep -q "close.txt:2: ad close: no advert is showing" "$tmp/err" || fail "ad close line: $(tail -1 "$tmp/err")"
echo "ads e2e: ok"
