#!/usr/bin/env bash
# First launch end to end: from the first scene to the home screen with a battlefield under the
# start camera, and nothing saved but the first-run defaults.
source "$(dirname "$0")/lib/common.sh"

printf 'wait 3\ndump %s/d.json\n' "$tmp" > "$tmp/s.txt"
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "headless run: $(tail -5 "$tmp/err")"
[ -f "$tmp/d.json" ] || fail "no dump written"
python3 - "$tmp/d.json" "$tmp/p.json" <<'PY' || exit 1
import json, sys
d = json.load(open(sys.argv[1]))
defaults = {"Data_audio_state": 1, "Data_vitate_state": 1, "Data_Total_Gold": 0, "Data_Game_Level": 1,
            "Data_GameOver_Number": 0, "Data_UpGrade_Total_Number": 1, "Data_UpGrade_Gold_Number": 1,
            "Data_UpGrade_adsNumber": 0}
assert d["prefs"] == defaults, "prefs: %r" % d["prefs"]
assert json.load(open(sys.argv[2])) == defaults, "the preference file holds more than the defaults"
g = d["game"]
assert g is not None, "no game manager"
assert g["game_Level"] == 1, g["game_Level"]
assert isinstance(g["scene"], int) and 1 <= g["scene"] <= 6, g["scene"]
assert g["game_scene"] == "scene%d" % g["scene"], g["game_scene"]
assert g["isPlayerSL"] is False and g["scene_test"] == 0
cam = d["camera"]
for got, want in zip(cam["position"], (0, 4.2, -10.6)):
    assert abs(got - want) < 1e-3, "camera position %r" % cam["position"]
# Tilted to the screen so the field meets the home panel's blocks, within the view's bounds.
assert 14 <= cam["euler"][0] <= 26 and cam["euler"][1:] == [0, 0], "camera euler %r" % cam["euler"]
assert abs(cam["fov"] - 60) < 1e-3, cam["fov"]
PY

# A second run on the same preferences keeps them and builds again.
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "second run: $(tail -5 "$tmp/err")"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["game"]["game_Level"] == 1 and 1 <= d["game"]["scene"] <= 6' \
    "$tmp/d.json" || fail "second run state"
echo "startup e2e: ok"
