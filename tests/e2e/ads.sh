#!/usr/bin/env bash
# Adverts end to end: the SDK initialises on the game's first frames and both videos are loaded
# within five seconds on every run; a network that cannot initialise leaves the game running with
# no video; a bad --ads value and an `ad close` with nothing shown stop with one line.
source "$(dirname "$0")/lib/common.sh"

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
# The free upgrade for a video, as a player gets it: tap, watch, close, paid 0.2 s after the close.
cat > "$tmp/free.txt" <<EOS
wait 5
tap-ui MainPanel/btn_power/btn_free
wait 2
dump $tmp/showing.json
wait 1
dump $tmp/showing_later.json
ad finish
frames 1
tap-ui advert/close
frames 1
dump $tmp/closed.json
wait 0.25
dump $tmp/paid.json
EOS
"$bin" --headless --prefs "$tmp/free.json" --script "$tmp/free.txt" 2>"$tmp/err" || fail "free upgrade run: $(tail -5 "$tmp/err")"
python3 - "$tmp" <<'PY' || exit 1
import json, sys
d = {n: json.load(open("%s/%s.json" % (sys.argv[1], n))) for n in ("showing", "closed", "paid")}
s = d["showing"]["ads"]
assert s["showing"] and s["showing"]["kind"] == "rewarded" and s["paused"], s
assert s["event_reward"] == "ShuXing_Up_ads", s
# The advert covers the game as another screen covers a phone app: its music stands still.
music = lambda dump: dump["audio"]["music"]
later = json.load(open("%s/showing_later.json" % sys.argv[1]))
assert music(d["showing"])["position"] == music(later)["position"], (music(d["showing"]), music(later))
assert d["showing"]["prefs"]["Data_UpGrade_adsNumber"] == 0
c = d["closed"]["ads"]
assert c["showing"] is None and not c["paused"] and c["broadcasts"] == 0, c
assert d["closed"]["prefs"]["Data_UpGrade_adsNumber"] == 0, "paid before the 0.2 s"
p = d["paid"]
assert p["ads"]["broadcasts"] == 1 and p["ads"]["rewardVideo"]["closes"] == 1, p["ads"]
assert p["prefs"]["Data_UpGrade_adsNumber"] == 1, p["prefs"]
assert p["prefs"]["Data_UpGrade_Total_Number"] == 2, p["prefs"]
PY

# With a network that cannot initialise, the same tap shows nothing, pays nothing, and the game goes on.
"$bin" --headless --prefs "$tmp/down.json" --ads init=fail --script "$tmp/free.txt" 2>"$tmp/err"
[ $? -eq 2 ] || fail "ad finish with no advert must stop the script"
grep -q "free.txt:7: ad finish: no advert is showing" "$tmp/err" || fail "init=fail: $(tail -2 "$tmp/err")"
python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
a = d["ads"]
assert a["sdk"] == "failed" and a["showing"] is None and not a["paused"] and a["broadcasts"] == 0, a
assert a["rewardVideo"]["exists"], "the request makes the missing object"
assert d["prefs"]["Data_UpGrade_adsNumber"] == 0' "$tmp/showing.json" || fail "init=fail state"
echo "ads e2e: ok"
