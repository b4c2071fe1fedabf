#!/usr/bin/env bash
# The program end to end: a headless run with a script writes the state dump; bad lines exit 2.
source "$(dirname "$0")/lib/common.sh"

printf 'wait 0.5\ndump %s/out.json\n' "$tmp" > "$tmp/s.txt"
"$bin" --headless --seed 1 --prefs "$tmp/p.json" --script "$tmp/s.txt" 2>"$tmp/err" || fail "headless run: $(cat "$tmp/err")"
python3 - "$tmp/out.json" <<'PY' || exit 1
import json, sys
d = json.load(open(sys.argv[1]))
for key in ("time", "frame", "objects", "prefs", "log_tail"):
    assert key in d, "dump lacks " + key
assert abs(d["time"] - 0.5) < 0.02, d["time"]
assert d["frame"] >= 30, d["frame"]
assert isinstance(d["prefs"], dict) and isinstance(d["log_tail"], list)
PY

printf 'wait 1\nfly away\n' > "$tmp/bad.txt"
"$bin" --headless --prefs "$tmp/p.json" --script "$tmp/bad.txt" 2>"$tmp/err"
[ $? -eq 2 ] || fail "a bad script must exit 2"
grep -q "bad.txt:2: unknown command 'fly'" "$tmp/err" || fail "the error names the line: $(cat "$tmp/err")"

"$bin" --headless --seed nope 2>"$tmp/err"
[ $? -eq 2 ] || fail "a bad option must exit 2"
grep -q "usage:" "$tmp/err" || fail "a bad option prints the usage"

"$bin" --headless --prefs "$tmp/p.json" --seconds 1 || fail "--seconds stops the game"
echo "foundation e2e: ok"
