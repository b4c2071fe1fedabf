#!/usr/bin/env bash
# The UI kit end to end over its sample package: shown by a script, tapped through the real input
# path, read back from the `ui` dump; a tap that another node would take stops the script.
source "$(dirname "$0")/lib/common.sh"
assets="$root/tests/uikit/data"

cat > "$tmp/s.txt" <<EOS
show-ui Sample Main
frames 2
tap-ui Sample/Main/btn_check
frames 2
tap-ui Sample/Main/tab3
frames 2
dump $tmp/out.json
EOS
"$bin" --headless --assets "$assets" --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" ||
  fail "sample run: $(cat "$tmp/err")"
python3 - "$tmp/out.json" <<'PY' || exit 1
import json, sys
ui = json.load(open(sys.argv[1]))["ui"]
nodes = {n["path"]: n for n in ui["nodes"]}
main = nodes["Sample/Main"]
assert main["controllers"] == {"c_tab": 2, "c_state": 0}, main
assert nodes["Sample/Main/btn_check"]["selected"] is True
assert nodes["Sample/Main/tab3"]["selected"] is True and nodes["Sample/Main/tab1"]["selected"] is False
assert nodes["Sample/Main/txt_page"]["text"] == "Page three"
assert nodes["Sample/Main/btn_ok"]["title"] == "OK"
assert nodes["Sample/Main/btn_off"]["enabled"] is False
assert nodes["Sample/Main/bar"]["value"] == 65 and nodes["Sample/Main/bar"]["max"] == 100
assert nodes["Sample/Main"]["rect"] == [0, 0, 540, 1080], nodes["Sample/Main"]["rect"]
assert "Sample/Main/effect" not in nodes  # hidden by its gear
PY

printf 'show-ui Sample Main\nshow-ui Sample Mask\nframes 1\ntap-ui Sample/Main/btn_ok\n' > "$tmp/masked.txt"
"$bin" --headless --assets "$assets" --prefs "$tmp/p.json" --script "$tmp/masked.txt" 2>"$tmp/err"
[ $? -eq 2 ] || fail "a tap under the mask must stop the script"
grep -q "masked.txt:4: tap-ui: 'Sample/Main/btn_ok' would not take the touch: 'Sample/Mask/bg' lies above it" "$tmp/err" ||
  fail "the error names both nodes: $(cat "$tmp/err")"

printf 'show-ui Sample Main\ntap-ui Sample/Main/nothing\n' > "$tmp/missing.txt"
"$bin" --headless --assets "$assets" --prefs "$tmp/p.json" --script "$tmp/missing.txt" 2>"$tmp/err"
[ $? -eq 2 ] || fail "a tap on a node not shown must stop the script"
grep -q "tap-ui: 'Sample/Main/nothing' is not shown" "$tmp/err" || fail "names the path: $(cat "$tmp/err")"
echo "uikit e2e: ok"
