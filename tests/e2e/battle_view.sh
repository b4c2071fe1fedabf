#!/usr/bin/env bash
# The battle command's pictures show the fight as the player sees it: the battle panel's enemies
# bar at the top, not the home panels (whose orange battle button sits at the bottom); and the
# panel on screen changes nothing in the fight: the drawn battle ends as the headless one does.
source "$(dirname "$0")/lib/common.sh"

args=(battle --level 8 --blue "4@0,-8;3@-2,-4;3@2,-4;2@-3,-6.5;2@3,-6.5;1@-1,-3;1@1,-3" --seed 2 --max-seconds 4)
"$bin" "${args[@]}" >"$tmp/headless" 2>"$tmp/err" || fail "headless battle: $(cat "$tmp/err")"
"${drawn[@]}" "$bin" "${args[@]}" --offscreen --shots "$tmp/shots" >"$tmp/drawn" 2>"$tmp/err" ||
    fail "offscreen battle: $(cat "$tmp/err")"
cmp -s "$tmp/headless" "$tmp/drawn" || fail "the drawn battle differs: $(cat "$tmp/headless") / $(cat "$tmp/drawn")"

python3 - "$tmp/shots/shot_001.png" <<'PY' || fail "the fight's picture is not the battle screen"
import struct, sys, zlib

def read_png(path):
    """The screenshots' PNGs: 8-bit RGB or RGBA, not interlaced."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {2: 3, 6: 4}[colour]
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

w, h, bpp, rows = read_png(sys.argv[1])
def share(y0, y1, test):
    ys = range(int(y0 * h), int(y1 * h))
    hits = sum(1 for y in ys for x in range(w) if test(*rows[y][x * bpp:x * bpp + 3]))
    return hits / (len(ys) * w)
red_bar = share(0, 0.1, lambda r, g, b: r > 180 and g < 100 and b < 100)
orange_button = share(0.85, 1, lambda r, g, b: r > 220 and 110 < g < 200 and b < 90)
assert red_bar > 0.05, "no enemies bar at the top (%.3f of it red)" % red_bar
assert orange_button < 0.01, "a battle button at the bottom (%.3f of it orange)" % orange_button
PY
echo "battle view e2e: ok"
