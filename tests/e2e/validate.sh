#!/usr/bin/env bash
# `tinyfront validate` passes the shipped content and names every file of a broken copy.
# Usage: bash validate.sh <path-to-tinyfront> <repo-root>
source "$(dirname "$0")/lib/common.sh"

out=$("$bin" validate --assets "$root/assets" 2>&1) || fail "the shipped content does not validate:
$out"
grep -q "^validate: ok" <<<"$out" || fail "no summary line: $out"

cp -r "$root/assets" "$tmp/assets"
python3 - "$tmp/assets" <<'PY' || fail "could not prepare the broken copy"
import json, sys
root = sys.argv[1]
path = root + "/Configs/LevelBase.json"
with open(path, encoding="utf-8") as f:
    data = json.load(f)
levels = data["LevelBase"]
levels[2]["AllPos"] = "1,,2"          # an empty layout element in level 3
del levels[4]                          # a gap: level 5 goes missing
with open(path, "w", encoding="utf-8") as f:
    json.dump(data, f, ensure_ascii=False, indent=1)
with open(root + "/Configs/GameTips.json", "a", encoding="utf-8") as f:
    f.write("]")                       # trailing garbage: no longer JSON
clip = root + "/Animations/bubing/zuo.json"
with open(clip, encoding="utf-8") as f:
    data = json.load(f)
data["tracks"][0]["path"] = "no_such_arm"  # a walk that drives a limb the soldier lacks
with open(clip, "w", encoding="utf-8") as f:
    json.dump(data, f)
PY

out=$("$bin" validate --assets "$tmp/assets" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc on the broken copy, expected 1:
$out"
grep -q '^Configs/LevelBase.json: LevelBase\[2\] (Level 3): AllPos: element 1 is empty$' <<<"$out" ||
    fail "the empty layout element is not named: $out"
grep -q '^Configs/LevelBase.json: Level 5: Level: missing' <<<"$out" || fail "the level gap is not named: $out"
grep -q '^Configs/GameTips.json: (whole file): -: not valid JSON' <<<"$out" || fail "the malformed file is not named: $out"
grep -q "^Peoples/lan/bubing_lan.json: .*track 'no_such_arm'" <<<"$out" || fail "the broken clip is not named: $out"
grep -q "^validate: .*fault" <<<"$out" || fail "no summary line: $out"

# A folder that is not there is a fault too, not a pass.
"$bin" validate --assets "$tmp/nowhere" >/dev/null 2>&1 && fail "a missing asset folder validated"
echo "ok"
