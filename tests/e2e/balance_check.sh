#!/usr/bin/env bash
# The balance check tells a level table with a curve from a flat one: the sensible player's bands
# hold on the shipped levels, and fail when every level is a copy of level 1 (nothing is ever lost).
source "$(dirname "$0")/lib/common.sh"

python3 "$root/tools/balance.py" --bin "$bin" --check --profiles sensible >"$tmp/shipped" 2>&1 ||
    fail "the shipped levels must hold the sensible player's bands: $(cat "$tmp/shipped")"

cp -r "$root/assets/Configs" "$tmp/Configs"
mkdir -p "$tmp/assets" && mv "$tmp/Configs" "$tmp/assets/Configs"
for d in "$root"/assets/*; do [ "$(basename "$d")" = Configs ] || ln -s "$d" "$tmp/assets/"; done
python3 - "$tmp/assets/Configs/LevelBase.json" <<'PY'
import json, sys
path = sys.argv[1]
rows = json.load(open(path, encoding="utf-8"))["LevelBase"]
flat = [dict(rows[0], Level=r["Level"]) for r in rows]
json.dump({"LevelBase": flat}, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
python3 "$root/tools/balance.py" --bin "$bin" --assets "$tmp/assets" --check --profiles sensible >"$tmp/flat" 2>&1
[ $? -eq 1 ] || fail "a flattened level table must fail the check: $(cat "$tmp/flat")"
grep -q "FAIL sensible: loses 2 to 5 of levels 1-20" "$tmp/flat" || fail "the failing band is named: $(cat "$tmp/flat")"
echo "balance check e2e: ok"
