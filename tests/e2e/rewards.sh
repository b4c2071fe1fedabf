#!/usr/bin/env bash
# A rewarded video watched to its end is paid exactly once, also when the player leaves the panel
# that asked for it in the 0.2 s before the pay-out (the gold bonus's back button, the battle button
# after a free upgrade), and a result's video after its button pays nothing twice.
source "$(dirname "$0")/lib/common.sh"

play() {  # NAME, then the script's lines on stdin
  local name=$1
  cat > "$tmp/$name.txt"
  rm -f "$tmp/$name.prefs.json"
  "$bin" --headless --seed 3 --prefs "$tmp/$name.prefs.json" --script "$tmp/$name.txt" 2>"$tmp/$name.err" \
    || fail "$name run: $(tail -5 "$tmp/$name.err")"
}

play gold <<EOS
wait 5
dump $tmp/gold_before.json
tap-ui MainPanel/btn_totalgold
wait 1
tap-ui AddGoldPanel/btn_ads
wait 2
ad finish
frames 1
ad close
frames 1
tap-ui AddGoldPanel/btn_back
wait 1
dump $tmp/gold_after.json
EOS

play free <<EOS
wait 5
tap-ui MainPanel/btn_power/btn_free
wait 2
ad finish
frames 1
ad close
frames 1
tap-ui MainPanel/btn_stargame
wait 1
dump $tmp/free_after.json
EOS

python3 - "$tmp" <<'PY' || exit 1
import json, sys
t = sys.argv[1]
load = lambda n: json.load(open("%s/%s.json" % (t, n)))
before, after = load("gold_before"), load("gold_after")
gain = after["prefs"]["Data_Total_Gold"] - before["prefs"]["Data_Total_Gold"]
assert gain > 0, "the gold bonus was not paid: %r" % after["prefs"]
assert after["ads"]["broadcasts"] == 1, after["ads"]
assert after["game"]["game_ads_gold"] > 29, "the cool-down starts with the pay-out: %r" % after["game"]
free = load("free_after")
assert free["prefs"]["Data_UpGrade_adsNumber"] == 1, free["prefs"]
assert free["prefs"]["Data_UpGrade_Total_Number"] == 2, free["prefs"]
assert free["panels"]["IsGameUIManager"], "the battle panels are up"
PY
echo "rewards e2e: ok"
