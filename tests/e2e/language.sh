#!/usr/bin/env bash
# A fresh start opens in the system's language (LANG, or LC_ALL over it); a language chosen in the
# settings is kept for the next start whatever the system says.
source "$(dirname "$0")/lib/common.sh"

printf 'wait 3\ndump %s/d.json\n' "$tmp" > "$tmp/s.txt"
check() {  # expected language, expected battle button text, then the environment
    local want=$1 battle=$2
    shift 2
    rm -f "$tmp/p.json" "$tmp/d.json"
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES "$@" "$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" \
        2>"$tmp/err" || fail "$*: $(tail -5 "$tmp/err")"
    python3 - "$tmp/d.json" "$want" "$battle" <<'PY' || fail "$*"
import json, sys
d = json.load(open(sys.argv[1]))
ui = d["ui"]
assert ui["language"] == sys.argv[2], ui["language"]
texts = {n["path"]: n.get("text") for n in ui["nodes"]}
assert texts.get("MainPanel/btn_stargame/title") == sys.argv[3], texts.get("MainPanel/btn_stargame/title")
PY
}
check zh 开战 LANG=zh_CN.UTF-8
check en BATTLE LANG=en_US.UTF-8
check zh 开战 LC_ALL=C.UTF-8 LANG=zh_CN.UTF-8
check en BATTLE LANG=fr_FR.UTF-8

# The settings' language button switches, and the choice outlives a start under another system language.
rm -f "$tmp/p.json"
printf 'wait 3\ntap-ui MainPanel/btn_set\nwait 0.5\ntap-ui SetPanel/btn_language\nwait 0.2\ndump %s/d.json\n' "$tmp" \
    > "$tmp/choose.txt"
LANG=en_US.UTF-8 "$bin" --headless --prefs "$tmp/p.json" --script "$tmp/choose.txt" 2>"$tmp/err" ||
    fail "choosing: $(tail -5 "$tmp/err")"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["ui"]["language"] == "zh", d["ui"]["language"]; assert d["prefs"]["Data_language"] == "zh", d["prefs"]' \
    "$tmp/d.json" || fail "the settings did not switch to Chinese"
LANG=en_US.UTF-8 "$bin" --headless --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "restart"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["ui"]["language"] == "zh", d["ui"]["language"]' \
    "$tmp/d.json" || fail "the chosen language was not kept"
echo "language e2e: ok"
