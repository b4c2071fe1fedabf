#!/usr/bin/env python3
"""Writes the game's UI packages, assets/UI/*.json, from one place: the palette, the chunky button
style and the vector icons are shared here so every screen looks alike. The JSON it writes is the
content the game loads (format: docs/ui-packages.md); run it again after changing a screen:
    python3 tools/ui_packages.py
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "UI")
W, H = 1200, 2400  # the design resolution

# Palette: bright toy colours with a darker shade for each button's lip.
WHITE = "#ffffff"
INK = "#2b2d42"
BLUE, BLUE_D = "#4da3ff", "#1f5bc7"
RED, RED_D = "#ff5a5a", "#b8282b"
GOLD, GOLD_D = "#ffd23f", "#e08e00"
GREEN, GREEN_D = "#6fdc4f", "#2e9a22"
PURPLE, PURPLE_D = "#a66bff", "#6a2fd6"
ORANGE, ORANGE_D = "#ffa62e", "#e05a00"
GREY, GREY_D = "#b8bfcc", "#6f7787"
PILL = "#1d2340a0"  # dark glass behind numbers over the scene
CARD = "#fff8ecf2"  # warm paper of the cards


# ---------------------------------------------------------------------------------------------
# Node helpers


def node(kind, name="", xy=(0, 0), size=None, **props):
    n = {"kind": kind}
    if name:
        n["name"] = name
    n["xy"] = [round(xy[0], 1), round(xy[1], 1)]
    if size is not None:
        n["size"] = [round(size[0], 1), round(size[1], 1)]
    for k, v in props.items():
        if v is not None:
            n[k] = v
    return n


def rect(name, x, y, w, h, fill, radius=0, border=None, **props):
    p = dict(shape="rect", fill=fill)
    if radius:
        p["radius"] = radius
    if border:
        p["border"] = {"width": border[0], "color": border[1]}
    p.update(props)
    return node("graph", name, (x, y), (w, h), **p)


def ellipse(name, x, y, w, h, fill, border=None, **props):
    p = dict(shape="ellipse", fill=fill)
    if border:
        p["border"] = {"width": border[0], "color": border[1]}
    p.update(props)
    return node("graph", name, (x, y), (w, h), **p)


def poly(name, points, fill, border=None, **props):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, y0 = min(xs), min(ys)
    local = [[round(px - x0, 1), round(py - y0, 1)] for px, py in points]
    p = dict(shape="polygon", points=local, fill=fill)
    if border:
        p["border"] = {"width": border[0], "color": border[1]}
    p.update(props)
    return node("graph", name, (x0, y0), (max(xs) - x0, max(ys) - y0), **p)


def grad(top, bottom):
    return {"top": top, "bottom": bottom}


def text(name, x, y, w, h, value, size, color=WHITE, align="center", valign="middle", outline=None,
         shadow=True, **props):
    """A text node. A value "@key" is a player text: the key of the string tables (assets/Strings),
    shown in the player's language; any other value is shown as it is (numbers)."""
    if value.startswith("@"):
        p = dict(textKey=value[1:], fontSize=size, color=color, align=align, valign=valign)
    else:
        p = dict(text=value, fontSize=size, color=color, align=align, valign=valign)
    if outline:
        p["outline"] = {"width": outline[0], "color": outline[1]}
    if shadow:
        p["shadow"] = {"offset": [0, max(2, round(size * 0.06))], "color": "#00000055"}
    p.update(props)
    return node("text", name, (x, y), (w, h), **p)


def icon(src, x, y, size, name="", **props):
    s = size / 100.0
    return node("component", name, (x, y), None, src="ui://Res_Common/" + src, scale=[s, s], **props)


def group(name, x, y, w, h, children, **props):
    return node("group", name, (x, y), (w, h), children=children, **props)


def chunky(x, y, w, h, base, dark, radius=None, lip=14, light=None):
    """The face of a hypercasual button: a darker lip below, a glossy gradient face, a soft shine."""
    r = radius if radius is not None else min(h / 2.0, 56)
    light = light or base
    return [
        rect("", x, y + lip, w, h - lip, dark, r),
        rect("", x, y, w, h - lip, grad(light, base), r, border=(5, "#ffffff55")),
        rect("", x + r * 0.5, y + 10, w - r, (h - lip) * 0.34, "#ffffff40", r * 0.6),
    ]


def ring(cx, cy, r_out, r_in, a0, a1, steps=28):
    """A thick arc from angle a0 to a1 (degrees, clockwise from +x on screen) as a polygon."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r_out * math.cos(a), cy + r_out * math.sin(a)))
        inner.append((cx + r_in * math.cos(a), cy + r_in * math.sin(a)))
    return outer + inner[::-1]


def rotate(points, deg, cx, cy):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + px * c - py * s, cy + px * s + py * c) for px, py in points]


def circle_pts(cx, cy, r, steps=24, a0=0, a1=360):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def relations(*types, to="parent"):
    return [{"to": to, "type": t} for t in types]


def centred(nodes):
    """Nodes that keep their place in the middle of any screen (the code finds them by name among the
    component's own children, so they are not grouped)."""
    for n in nodes:
        n["relations"] = relations("centerX", "middle")
    return nodes


def component(size, children, **props):
    c = {"size": list(size), "children": children}
    c.update(props)
    return c


# ---------------------------------------------------------------------------------------------
# Icons (100 x 100 each, drawn as vector shapes so they stay sharp)


def icon_coin():
    return component((100, 100), [
        ellipse("", 0, 4, 100, 96, "#c77700"),
        ellipse("", 0, 0, 100, 96, grad("#ffe680", "#ffb300"), border=(5, "#d98e00")),
        ellipse("", 22, 20, 56, 56, "#00000000", border=(5, "#e8a50099")),
        rect("", 44, 30, 12, 36, "#e8a500", 5),
        ellipse("", 18, 12, 30, 18, "#ffffff88"),
    ])


def icon_video(color=WHITE):
    return component((100, 100), [
        rect("", 4, 24, 64, 52, color, 14),
        poly("", [(66, 44), (96, 26), (96, 74), (66, 56)], color),
        poly("", [(26, 38), (26, 62), (46, 50)], "#00000040"),
    ])


def icon_bolt():
    return component((100, 100), [
        poly("", [(62, 0), (16, 58), (46, 58), (34, 100), (84, 36), (54, 36), (70, 0)],
             grad("#fff27a", "#ffb000"), border=(4, "#c46a00")),
    ])


def icon_sword():
    blade = [(-8, -44), (0, -56), (8, -44), (8, 14), (-8, 14)]
    guard = [(-24, 14), (24, 14), (24, 26), (-24, 26)]
    grip = [(-6, 26), (6, 26), (6, 44), (-6, 44)]
    pommel = circle_pts(0, 50, 9, 12)
    return component((100, 100), [
        poly("", rotate(blade, 45, 50, 50), grad("#ffffff", "#c9d3e0"), border=(3, "#7c8798")),
        poly("", rotate(guard, 45, 50, 50), GOLD, border=(3, GOLD_D)),
        poly("", rotate(grip, 45, 50, 50), "#8a5a2b"),
        poly("", rotate(pommel, 45, 50, 50), GOLD, border=(3, GOLD_D)),
    ])


def shield_points(x, y, w, h):
    pts = [(0.5, 0.0), (0.96, 0.14), (0.93, 0.52), (0.78, 0.78), (0.5, 1.0), (0.22, 0.78), (0.07, 0.52),
           (0.04, 0.14)]
    return [(x + px * w, y + py * h) for px, py in pts]


def icon_shield():
    return component((100, 100), [
        poly("", shield_points(8, 2, 84, 96), grad("#7cc0ff", "#2d6fd8"), border=(5, WHITE)),
        poly("", shield_points(34, 26, 32, 44), "#ffffff70"),
    ])


def heart_points(cx, cy, s, steps=40):
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s, cy - y * s))
    return pts


def icon_heart():
    return component((100, 100), [
        poly("", heart_points(50, 48, 2.9), grad("#ff8a9a", "#e8263f"), border=(4, "#ffffff")),
        ellipse("", 24, 22, 20, 14, "#ffffff90"),
    ])


def icon_gear():
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 360.0 * i / (teeth * 4) - 360.0 / (teeth * 8)
        r = 48 if (i % 4) in (1, 2) else 36
        pts.append((50 + r * math.cos(math.radians(a)), 50 + r * math.sin(math.radians(a))))
    return component((100, 100), [poly("", pts, WHITE), ellipse("", 32, 32, 36, 36, "#3a4466")])


def icon_bow():
    arc = ring(30, 50, 46, 38, -70, 70)
    return component((100, 100), [
        poly("", arc, "#a0642d", border=(3, "#6b3c12")),
        rect("", 44, 6, 4, 88, "#f2efe6"),
        poly("", [(20, 48), (88, 48), (88, 52), (20, 52)], "#6b4a2b"),
        poly("", [(86, 40), (100, 50), (86, 60)], "#c9d3e0", border=(2, "#7c8798")),
        poly("", [(14, 42), (26, 50), (14, 58), (20, 50)], RED),
    ])


def icon_cannon():
    barrel = rotate([(-10, -16), (52, -12), (52, 12), (-10, 16)], -28, 40, 56)
    return component((100, 100), [
        poly("", barrel, grad("#5b6472", "#2f3540"), border=(3, "#1b1f27")),
        poly("", rotate([(48, -15), (58, -15), (58, 15), (48, 15)], -28, 40, 56), "#1b1f27"),
        ellipse("", 14, 50, 46, 46, "#8a5a2b", border=(5, "#5a3614")),
        ellipse("", 30, 66, 14, 14, "#5a3614"),
    ])


def icon_helmet():
    dome = circle_pts(50, 62, 36, 20, 180, 360)
    return component((100, 100), [
        poly("", [(44, 8), (58, 8), (66, 34), (36, 34)], RED, border=(3, RED_D)),
        poly("", dome, grad("#e9edf3", "#9aa5b5"), border=(4, "#5d6778")),
        rect("", 8, 58, 84, 14, "#9aa5b5", 6, border=(3, "#5d6778")),
        rect("", 44, 62, 12, 30, "#9aa5b5", 4, border=(3, "#5d6778")),
    ])


def icon_undo():
    arc = ring(54, 56, 38, 24, 200, 450)
    head = [(2, 40), (38, 30), (22, 66)]
    return component((100, 100), [poly("", arc, WHITE), poly("", head, WHITE)])


def icon_close():
    a = rotate([(-40, -9), (40, -9), (40, 9), (-40, 9)], 45, 50, 50)
    b = rotate([(-40, -9), (40, -9), (40, 9), (-40, 9)], -45, 50, 50)
    return component((100, 100), [poly("", a, WHITE), poly("", b, WHITE)])


def icon_speaker():
    return component((100, 100), [
        rect("", 8, 36, 22, 28, WHITE, 4),
        poly("", [(28, 36), (56, 12), (56, 88), (28, 64)], WHITE),
        poly("", ring(58, 50, 24, 16, -50, 50, 12), WHITE),
        poly("", ring(58, 50, 40, 32, -50, 50, 14), WHITE),
    ])


def icon_speaker_off():
    """The speaker with a cross where its waves were: sound is off."""
    a = rotate([(-20, -6), (20, -6), (20, 6), (-20, 6)], 45, 76, 50)
    b = rotate([(-20, -6), (20, -6), (20, 6), (-20, 6)], -45, 76, 50)
    return component((100, 100), [
        rect("", 8, 36, 22, 28, WHITE, 4),
        poly("", [(28, 36), (56, 12), (56, 88), (28, 64)], WHITE),
        poly("", a, WHITE),
        poly("", b, WHITE),
    ])


def icon_music():
    return component((100, 100), [
        poly("", [(34, 22), (84, 8), (84, 24), (34, 38)], WHITE),
        rect("", 34, 22, 10, 56, WHITE),
        rect("", 74, 10, 10, 58, WHITE),
        ellipse("", 12, 66, 32, 24, WHITE),
        ellipse("", 52, 56, 32, 24, WHITE),
    ])


def icon_sparkle():
    return component((100, 100), [
        poly("", star_points(44, 54, 42, 12, 4, -90), WHITE),
        poly("", star_points(80, 20, 18, 6, 4, -90), WHITE),
    ])


def icon_phone():
    return component((100, 100), [
        rect("", 30, 8, 40, 84, WHITE, 10),
        rect("", 36, 18, 28, 58, "#3a4466", 4),
        poly("", ring(50, 50, 48, 42, 150, 210, 8), WHITE),
        poly("", ring(50, 50, 48, 42, -30, 30, 8), WHITE),
    ])


def icon_globe():
    return component((100, 100), [
        ellipse("", 6, 6, 88, 88, "#00000000", border=(8, WHITE)),
        ellipse("", 30, 6, 40, 88, "#00000000", border=(7, WHITE)),
        rect("", 8, 46, 84, 8, WHITE),
        rect("", 16, 26, 68, 6, WHITE),
        rect("", 16, 68, 68, 6, WHITE),
    ])


def icon_letters():
    """A big and a small letter A: the size of the text."""
    return component((100, 100), [
        poly("", [(4, 90), (30, 14), (44, 14), (70, 90), (56, 90), (37, 32), (18, 90)], WHITE),
        rect("", 22, 62, 30, 10, WHITE),
        poly("", [(62, 90), (76, 48), (84, 48), (98, 90), (90, 90), (80, 60), (70, 90)], WHITE),
    ])


def icon_clock():
    return component((100, 100), [
        ellipse("", 6, 6, 88, 88, "#ffffff30", border=(8, WHITE)),
        rect("", 46, 22, 8, 32, WHITE, 4),
        poly("", rotate([(0, -4), (26, -4), (26, 4), (0, 4)], 35, 50, 50), WHITE),
    ])


def icon_lock():
    return component((100, 100), [
        poly("", ring(50, 44, 28, 17, 180, 360, 16), "#dfe4ec", border=(3, "#5d6778")),
        rect("", 14, 42, 72, 54, grad("#ffd86a", "#e8a000"), 12, border=(4, "#9a6300")),
        ellipse("", 42, 56, 16, 16, "#7a4d00"),
        rect("", 46, 66, 8, 16, "#7a4d00", 3),
    ])


def icon_finger():
    """A pointing hand, fingertip at the top left quarter (25, 4): where the touch lands."""
    return component((100, 100), [
        ellipse("", 6, -8, 40, 40, "#ffffff60"),
        rect("", 16, 4, 20, 56, "#ffe0c4", 10, border=(4, "#6b4a33")),
        rect("", 16, 42, 62, 52, "#ffe0c4", 20, border=(4, "#6b4a33")),
        rect("", 38, 34, 16, 26, "#ffe0c4", 8, border=(3, "#6b4a33")),
        rect("", 56, 38, 16, 24, "#ffe0c4", 8, border=(3, "#6b4a33")),
    ])


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def icon_star():
    return component((100, 100), [
        poly("", star_points(50, 54, 50, 22), grad("#fff27a", "#ffb000"), border=(4, "#c46a00")),
    ])


def res_common():
    return {
        "name": "Res_Common",
        "components": {
            # Full screen and touchable: it swallows every touch meant for the panels below it.
            "MaskPanel": component((W, H), [rect("bg", 0, 0, W, H, "#0b1020b0", relations=relations("size"))]),
            "IconCoin": icon_coin(),
            "IconVideo": icon_video(),
            "IconFinger": icon_finger(),
            "IconBolt": icon_bolt(),
            "IconSword": icon_sword(),
            "IconShield": icon_shield(),
            "IconHeart": icon_heart(),
            "IconGear": icon_gear(),
            "IconBow": icon_bow(),
            "IconCannon": icon_cannon(),
            "IconHelmet": icon_helmet(),
            "IconUndo": icon_undo(),
            "IconClose": icon_close(),
            "IconSpeaker": icon_speaker(),
            "IconSpeakerOff": icon_speaker_off(),
            "IconMusic": icon_music(),
            "IconSparkle": icon_sparkle(),
            "IconPhone": icon_phone(),
            "IconGlobe": icon_globe(),
            "IconLetters": icon_letters(),
            "IconClock": icon_clock(),
            "IconLock": icon_lock(),
            "IconStar": icon_star(),
        },
    }


# ---------------------------------------------------------------------------------------------
# Shared pieces of the screens


def gold_counter(name, x, y, w=380, h=110, plus=True, **props):
    """The gold total: a dark pill with a coin, the number as the button's title, a green plus."""
    kids = [
        rect("", 0, 0, w, h, PILL, h / 2, border=(4, "#ffffff40")),
        icon("IconCoin", -14, -8, h + 16),
        text("title", h, 0, w - h - (h * 0.6 if plus else 20), h, "0", 62, outline=(5, "#1d2340")),
    ]
    if plus:
        px = w - h * 0.72
        kids += [ellipse("", px, h * 0.16, h * 0.68, h * 0.68, grad("#8af06a", GREEN_D), border=(4, WHITE)),
                 rect("", px + h * 0.34 - 7, h * 0.3, 14, h * 0.4, WHITE, 4),
                 rect("", px + h * 0.14, h * 0.5 - 7, h * 0.4, 14, WHITE, 4)]
    return node("button", name, (x, y), (w, h), children=kids, **props)


def card(x, y, w, h, title=None, color=BLUE, dark=BLUE_D):
    kids = [
        rect("", x, y + 16, w, h, "#00000030", 56),
        rect("", x, y, w, h, CARD, 56, border=(8, WHITE)),
    ]
    if title:
        rw = min(w - 80, 640)
        rx = x + (w - rw) / 2
        kids += [
            rect("", rx, y - 60, rw, 132, dark, 60),
            rect("", rx, y - 60, rw, 120, grad(color, dark), 60, border=(6, WHITE)),
            text("", rx, y - 60, rw, 120, title, 72, outline=(6, dark)),
        ]
    return kids


def close_button(name, x, y, size=130):
    return node("button", name, (x, y), (size, size), children=[
        ellipse("", 0, 8, size, size - 8, RED_D),
        ellipse("", 0, 0, size, size - 8, grad("#ff8a8a", RED), border=(6, WHITE)),
        icon("IconClose", size * 0.27, size * 0.22, size * 0.46),
    ])


# ---------------------------------------------------------------------------------------------
# MainPanel: the home screen


def attribute_chip(x, y, w, icon_name, txt_name, color, gears=None):
    return [
        rect("", x, y, w, 112, "#ffffff", 36, border=(5, color)),
        icon(icon_name, x + 12, y + 10, 92),
        text(txt_name, x + 104, y, w - 114, 112, "0", 60, color=INK, shadow=False),
        # What the next upgrade adds, under the chip.
        text(txt_name + "_up", x, y + 114, w, 50, "+0", 40, color="#2e9a22", shadow=False, gears=gears),
    ]


def main_panel():
    top = [
        # The level badge.
        rect("", 40, 84, 260, 118, BLUE_D, 59),
        rect("", 40, 70, 260, 118, grad("#7cc0ff", BLUE), 59, border=(6, WHITE)),
        text("txt_Level", 40, 70, 260, 118, "@home.level", 68, outline=(6, BLUE_D)),
        # The gold total; a tap opens the gold bonus.
        gold_counter("btn_totalgold", 410, 74, relations=relations("centerX")),
        node("button", "btn_set", (1040, 70), (124, 124), relations=relations("right"), children=[
            ellipse("", 0, 0, 124, 124, PILL, border=(4, "#ffffff40")),
            icon("IconGear", 16, 16, 92),
        ]),
        # The recent battles, to watch again (ReplaysPanel).
        node("button", "btn_replays", (896, 70), (124, 124), relations=relations("right"), children=[
            ellipse("", 0, 0, 124, 124, PILL, border=(4, "#ffffff40")),
            poly("", [(48, 34), (48, 90), (94, 62)], WHITE),
        ]),
    ]
    logo = [
        text("", 0, 250, W, 170, "@home.logo", 150, color=GOLD, outline=(12, "#7a3b00"),
             relations=relations("width")),
        text("", 0, 408, W, 60, "@home.slogan", 46, outline=(5, "#1d2340"),
             relations=relations("width")),
    ]

    # The power bonus for a video: 4 more power for the next battle.
    energy_up = node("button", "btn_up", (20, 128), (340, 102),
                     children=chunky(0, 0, 340, 102, PURPLE, PURPLE_D, lip=10) + [
                         icon("IconVideo", 40, 18, 62),
                         text("title", 110, 0, 210, 90, "@common.free", 56, outline=(5, PURPLE_D)),
                     ])
    energy = node("button", "btn_energy", (780, 1230), (380, 250), relations=relations("right", "bottom"),
                  children=[
                      rect("", 0, 12, 380, 230, "#00000030", 44),
                      rect("", 0, 0, 380, 230, CARD, 44, border=(6, WHITE)),
                      icon("IconBolt", 22, 14, 110),
                      text("", 130, 16, 230, 100, "+4", 92, color=ORANGE, outline=(6, WHITE), shadow=False),
                      energy_up,
                  ])

    # The upgrade block: three attributes, the gold upgrade and the video upgrade. Page 0 offers the
    # gold upgrade, page 1 (short of gold) points at the video, page 2 has nothing left to sell.
    # Under each attribute, what the next upgrade adds; beside the title, the upgrades so far.
    bw, bh = 1120, 530
    on_sale = [{"controller": "c_state", "visible": ["0", "1"]}]
    short = [{"controller": "c_state", "visible": ["1"]}]
    maxed = [{"controller": "c_state", "visible": ["2"]}]
    dy = 60  # the buttons sit below the row of gains
    power_kids = [
        rect("", 0, 16, bw, bh, "#00000030", 56),
        rect("", 0, 0, bw, bh, CARD, 56, border=(8, WHITE)),
        text("", 0, 10, bw, 56, "@home.army", 44, color="#8a8fa8", shadow=False),
        text("txt_upcount", 760, 10, 330, 56, "@home.army_level", 44, color="#8a8fa8", align="right", shadow=False),
    ]
    power_kids += attribute_chip(30, 66, 340, "IconSword", "txt_gongji", RED, gears=on_sale)
    power_kids += attribute_chip(390, 66, 340, "IconShield", "txt_fangyu", BLUE, gears=on_sale)
    power_kids += attribute_chip(750, 66, 340, "IconHeart", "txt_shengming", "#e8263f", gears=on_sale)
    power_kids += [
        rect("glow", 556, 232 + dy, 548, 228, "#ffe26a", 74, gears=short),
        node("button", "btn_up", (30, 246 + dy), (520, 200), gears=on_sale,
             children=chunky(0, 0, 520, 200, GREEN, GREEN_D, light="#9af07a") + [
                 text("", 0, 14, 520, 56, "@home.upgrade", 44, outline=(5, GREEN_D)),
                 icon("IconCoin", 110, 82, 84),
                 text("title", 204, 72, 260, 100, "0", 74, align="left", outline=(6, GREEN_D)),
             ]),
        node("button", "btn_free", (570, 246 + dy), (520, 200), gears=on_sale,
             children=chunky(0, 0, 520, 200, PURPLE, PURPLE_D, light="#c59bff") + [
                 text("", 0, 14, 520, 56, "@home.upgrade", 44, outline=(5, PURPLE_D)),
                 icon("IconVideo", 116, 80, 92),
                 text("", 222, 72, 260, 100, "@common.free", 74, align="left", outline=(6, PURPLE_D)),
             ]),
        rect("short", 70, 184 + dy, 440, 54, RED, 27, border=(4, WHITE), gears=short),
        text("", 70, 184 + dy, 440, 54, "@tip.not_enough_gold", 40, shadow=False, gears=short),
        rect("", 30, 246 + dy, 1060, 186, "#ede6d8", 56, gears=maxed),
        text("", 30, 246 + dy, 1060, 186, "@home.max_level", 92, color=GOLD, outline=(7, "#7a3b00"), gears=maxed),
        # Where the upgrade sparkle plays.
        node("graph", "effect", (560, 300 + dy), (0, 0), shape="none"),
    ]
    power = node("button", "btn_power", (40, 2050 - bh), (bw, bh), relations=relations("centerX", "bottom"),
                 children=power_kids, controllers=[{"name": "c_state", "pages": ["0", "1", "2"], "selected": 0}])

    start = node("button", "btn_stargame", (150, 2100), (900, 230), relations=relations("centerX", "bottom"),
                 children=chunky(0, 0, 900, 230, ORANGE, ORANGE_D, light="#ffd25a", lip=18) + [
                     text("title", 0, 0, 900, 212, "@home.battle", 112, outline=(9, ORANGE_D)),
                 ])
    return {"name": "MainPanel", "components": {"Main": component((W, H), top + logo + [energy, power, start])}}


# ---------------------------------------------------------------------------------------------
# FirePanel: one battle


UNIT_ICONS = ["IconSword", "IconBow", "IconShield", "IconCannon"]


def unit_button(k, x, y, w, h):
    locked = [{"controller": "button", "visible": ["disabled"]}]
    kids = [
        rect("", 0, 14, w, h - 14, "#00000040", 40),
        rect("", 0, 0, w, h - 14, grad("#ffffff", "#e8edf6"), 40, border=(6, WHITE)),
        icon(UNIT_ICONS[k - 1], (w - 150) / 2, 22, 150),
        # The power cost: a bolt and the number.
        rect("", 24, h - 100, w - 48, 70, "#1d2340d0", 35),
        icon("IconBolt", 34, h - 96, 62),
        text("txt_power", 96, h - 100, w - 140, 70, "1", 52, outline=(4, "#1d2340")),
        # Locked: a padlock and the level that opens the unit.
        rect("", 0, 0, w, h - 14, "#1d2340a0", 40, gears=locked),
        icon("IconLock", (w - 110) / 2, 30, 110, gears=locked),
        text("txt_lock", 0, 140, w, 70, "@fire.unlock", 56, color=GOLD, outline=(5, "#1d2340"), gears=locked),
        # The marker of the chosen unit.
        node("group", "xz", (0, 0), (w, h), visible=(k == 1), children=[
            rect("", -10, -10, w + 20, h + 6, "#00000000", 48, border=(12, GOLD)),
            poly("", [(w / 2 - 30, -46), (w / 2 + 30, -46), (w / 2, -14)], GOLD, border=(4, WHITE)),
        ]),
    ]
    return node("button", "btn_%d" % k, (x, y), (w, h), mode="radio", controller="c_select", page=str(k),
                relations=relations("centerX", "bottom"),
                controllers=[{"name": "button", "pages": ["up", "down", "disabled", "selected"]}],
                children=kids, gears=[{"controller": "c_figth", "visible": ["0"]}])


def fire_panel():
    drawing = [{"controller": "c_figth", "visible": ["0"]}]
    fighting = [{"controller": "c_figth", "visible": ["1"]}]
    power_bar = node("progress", "bar", (280, 86), (700, 96), max=8, value=8, titleType="value",
                     relations=relations("centerX"), gears=drawing, children=[
                         rect("", 0, 0, 700, 96, PILL, 48, border=(5, "#ffffff60")),
                         rect("bar", 8, 8, 684, 80, grad("#fff07a", "#ffae00"), 40),
                         text("title", 0, 0, 700, 96, "8", 62, outline=(6, "#7a3b00")),
                     ])
    enemy_bar = node("slider", "fight_bar", (280, 86), (700, 96), max=10, value=10, titleType="value",
                     relations=relations("centerX"), gears=fighting, children=[
                         rect("", 0, 0, 700, 96, PILL, 48, border=(5, "#ffffff60")),
                         rect("bar", 8, 8, 684, 80, grad("#ff8a8a", "#d62f35"), 40),
                         node("graph", "grip", (0, 0), (0, 0), shape="none"),
                         text("title", 0, 0, 700, 96, "10", 62, outline=(6, RED_D)),
                     ])
    kids = [
        power_bar,
        icon("IconBolt", 200, 58, 150, relations=relations("centerX"), gears=drawing),
        text("txt_hint", 0, 196, W, 70, "@fire.hint", 48, outline=(5, "#1d2340"),
             relations=relations("width"), gears=drawing),
        enemy_bar,
        icon("IconHelmet", 196, 54, 156, relations=relations("centerX"), gears=fighting),
        text("", 0, 196, W, 70, "@fire.enemies_left", 46, outline=(5, "#1d2340"), relations=relations("width"),
             gears=fighting),
    ]
    uw, uh, gap = 255, 300, 26
    x0 = (W - (4 * uw + 3 * gap)) / 2
    for k in range(1, 5):
        kids.append(unit_button(k, x0 + (k - 1) * (uw + gap), 2060, uw, uh))
    kids += [
        node("button", "btn_cx", (40, 1868), (150, 150), relations=relations("bottom"), gears=drawing, children=[
            ellipse("", 0, 10, 150, 140, "#1d2340"),
            ellipse("", 0, 0, 150, 140, grad("#6b7594", "#3a4466"), border=(6, WHITE)),
            icon("IconUndo", 32, 24, 86),
        ]),
        node("button", "btn_stargame", (330, 1858), (540, 170), relations=relations("centerX", "bottom"),
             gears=drawing, children=chunky(0, 0, 540, 170, ORANGE, ORANGE_D, light="#ffd25a") + [
                 text("title", 0, 0, 540, 156, "@fire.fight", 92, outline=(8, ORANGE_D)),
             ]),
    ]
    # The unit a level opens, shown once over the battle: a tap (or a moment) sends it away.
    cx, cy, cw, ch = (W - 720) / 2, 760, 720, 620
    newunit_kids = [rect("", 0, 0, W, H, "#0b1020a0", relations=relations("size"))] + card(
        cx, cy, cw, ch, "@fire.new_unit", GOLD, GOLD_D)
    for k in range(1, 5):
        newunit_kids.append(icon(UNIT_ICONS[k - 1], (W - 260) / 2, cy + 110, 260, name="unit_%d" % k))
    newunit_kids.append(text("txt_unit", cx, cy + 400, cw, 110, "", 80, color=INK, shadow=False))
    newunit_kids.append(text("", cx, cy + 500, cw, 70, "@fire.tap_to_go_on", 42, color="#8a8fa8", shadow=False))
    kids.append(node("button", "newunit", (0, 0), (W, H), visible=False, relations=relations("size"),
                     children=newunit_kids))
    return {"name": "FirePanel", "components": {"Main": component((W, H), kids, controllers=[
        {"name": "c_figth", "pages": ["0", "1"], "selected": 0},
        {"name": "c_select", "pages": ["0", "1", "2", "3", "4"], "selected": 1},
    ])}}


# ---------------------------------------------------------------------------------------------
# OverPanel: the result


def over_panel():
    win = [{"controller": "c_state", "visible": ["1"]}]
    lose = [{"controller": "c_state", "visible": ["0"]}]
    cx = W / 2
    centred = relations("centerX")
    kids = [
        rect("", 0, 0, W, 250, "#0b1020d8", relations=relations("width")),
        gold_counter("btn_totalgold", 410, 74, plus=False, relations=centred),
        # Victory: rays and three stars behind a golden title.
        poly("", star_points(cx, 560, 430, 300, 12), "#ffe26a28", gears=win, relations=centred),
        icon("IconStar", cx - 300, 330, 150, gears=win, relations=centred, rotation=-14),
        icon("IconStar", cx - 95, 250, 190, gears=win, relations=centred),
        icon("IconStar", cx + 150, 330, 150, gears=win, relations=centred, rotation=14),
        text("", 0, 480, W, 200, "@result.victory", 170, color=GOLD, outline=(12, "#7a3b00"), gears=win,
             relations=relations("width")),
        text("", 0, 480, W, 200, "@result.defeat", 170, color="#c9d3e0", outline=(12, INK), gears=lose,
             relations=relations("width")),
        text("", 0, 380, W, 90, "@result.try_again", 54, outline=(5, INK), gears=lose,
             relations=relations("width")),
    ]
    # The level strip: the previous level, the one just played, the next.
    sy = 740
    kids += [
        rect("", cx - 330, sy + 52, 660, 26, "#ffffff80", 13, relations=centred),
        ellipse("", cx - 400, sy + 15, 100, 100, "#ffffffd0", border=(6, GREEN_D), relations=centred),
        text("txt_1", cx - 400, sy + 15, 100, 100, "0", 50, color=INK, shadow=False, relations=centred),
        ellipse("", cx - 85, sy - 20, 170, 170, grad("#9af07a", GREEN_D), border=(8, WHITE), gears=win,
                relations=centred),
        ellipse("", cx - 85, sy - 20, 170, 170, grad("#ff9a9a", RED_D), border=(8, WHITE), gears=lose,
                relations=centred),
        text("txt_2", cx - 85, sy - 20, 170, 170, "1", 84, outline=(6, INK), relations=centred),
        ellipse("", cx + 300, sy + 15, 100, 100, "#ffffffa0", border=(6, GREY_D), relations=centred),
        text("txt_3", cx + 300, sy + 15, 100, 100, "2", 50, color=INK, shadow=False, relations=centred),
    ]
    # The reward.
    ry = 1010
    kids += [
        group("", 0, 0, W, H, card(170, ry, 860, 470, "@result.reward", GOLD, GOLD_D), relations=centred),
        icon("IconCoin", cx - 250, ry + 150, 200, relations=centred),
        text("", cx - 40, ry + 140, 80, 220, "+", 120, color=ORANGE, outline=(7, WHITE), shadow=False,
             relations=centred),
        text("gold_txt", cx + 30, ry + 140, 320, 220, "0", 150, color=ORANGE, align="left", outline=(8, WHITE),
             shadow=False, relations=centred),
    ]
    bottom = relations("centerX", "bottom")
    kids += [
        rect("", 90, 1560, 1020, 240, "#1d2340b0", 40, relations=bottom),
        text("txt_des", 130, 1580, 940, 200, "@result.tip", 42, wrap=True, align="left", outline=(3, "#1d2340"),
             relations=bottom),
        node("button", "btn_ads", (200, 1850), (800, 220), relations=bottom,
             children=chunky(0, 0, 800, 220, GREEN, GREEN_D, light="#9af07a", lip=18) + [
                 icon("IconVideo", 170, 42, 130),
                 text("title", 330, 0, 330, 202, "@result.double", 120, align="left", outline=(9, GREEN_D)),
             ]),
        node("button", "btn_get", (350, 2130), (500, 140), relations=bottom,
             children=chunky(0, 0, 500, 140, "#8c96b0", "#4a5270", light="#b8c1d9", lip=12) + [
                 text("title", 0, 0, 500, 128, "@result.collect", 66, outline=(6, "#4a5270")),
             ]),
        # The battle once more, from the fight's start (the watch screen, WatchPanel).
        node("button", "btn_replay", (40, 300), (250, 200), children=chunky(0, 0, 250, 200, BLUE, BLUE_D, lip=14) + [
            poly("", [(95, 30), (95, 110), (165, 70)], WHITE),
            text("title", 0, 118, 250, 70, "@result.watch", 46, outline=(5, BLUE_D)),
        ]),
    ]
    return {"name": "OverPanel", "components": {"Main": component((W, H), kids, controllers=[
        {"name": "c_state", "pages": ["0", "1"], "selected": 0}])}}


# ---------------------------------------------------------------------------------------------
# WatchPanel: a battle watched again (over the battlefield, nothing else on screen)


def watch_panel():
    bottom = relations("centerX", "bottom")

    def speed(name, x, label):
        return node("button", name, (x, 2150), (170, 150), relations=bottom,
                    children=chunky(0, 0, 170, 150, "#8c96b0", "#4a5270", light="#b8c1d9", lip=12) + [
                        rect("chosen", 0, 0, 170, 138, "#00000000", 30, border=(8, GOLD)),
                        text("title", 0, 0, 170, 138, label, 56, outline=(5, "#4a5270")),
                    ])
    kids = [
        rect("", 0, 0, W, 200, "#0b1020b0", relations=relations("width")),
        text("", 0, 30, W, 90, "@watch.title", 72, color=GOLD, outline=(7, "#7a3b00"), relations=relations("width")),
        text("", 380, 120, 260, 60, "@watch.level", 40, align="right", outline=(4, INK), relations=relations("centerX")),
        text("txt_level", 660, 120, 200, 60, "1", 44, align="left", outline=(4, INK), relations=relations("centerX")),
        # The hint sits on the controls' dark band: over snow or sand a light text alone is lost.
        rect("", 0, 2010, W, 390, "#0b1020b0", relations=relations("width", "bottom")),
        text("", 0, 2024, W, 84, "@watch.hint", 46, outline=(4, INK), relations=bottom),
        node("button", "btn_pause", (30, 2150), (170, 150), relations=bottom,
             children=chunky(0, 0, 170, 150, GREEN, GREEN_D, lip=12) + [
                 group("playing", 0, 0, 170, 150, [rect("", 52, 38, 22, 64, WHITE, 6), rect("", 96, 38, 22, 64, WHITE, 6)]),
                 group("paused", 0, 0, 170, 150, [poly("", [(60, 34), (60, 106), (122, 70)], WHITE)], visible=False),
             ]),
        speed("btn_x05", 230, "@watch.x05"),
        speed("btn_x1", 420, "@watch.x1"),
        speed("btn_x2", 610, "@watch.x2"),
        speed("btn_x4", 800, "@watch.x4"),
        node("button", "btn_back", (1000, 2150), (170, 150), relations=bottom,
             children=chunky(0, 0, 170, 150, RED, RED_D, lip=12) + [
                 icon("IconClose", 45, 35, 80),
             ]),
    ]
    return {"name": "WatchPanel", "components": {"Main": component((W, H), kids)}}


# ---------------------------------------------------------------------------------------------
# ReplaysPanel: the recent battles, newest first, a page of rows at a time; a row plays its battle


REPLAY_ROWS = 8  # rows on a page (the panel's code reads as many as the package has)


def replay_row(i, x, y, w, h):
    verdict = lambda page: [{"controller": "c_verdict", "visible": [page]}]
    playable = [{"controller": "c_play", "visible": ["play"]}]
    other = [{"controller": "c_play", "visible": ["other"]}]
    kids = [
        rect("", 0, 10, w, h - 10, "#00000020", 40),
        rect("", 0, 0, w, h - 10, "#ede6d8", 40, border=(4, WHITE)),
        # The verdict as a badge, the level under it.
        rect("", 20, 18, 290, 84, grad("#ffe680", GOLD_D), 42, border=(4, WHITE), gears=verdict("victory")),
        text("", 20, 18, 290, 84, "@replays.victory", 46, outline=(4, "#7a3b00"), gears=verdict("victory")),
        rect("", 20, 18, 290, 84, grad("#c9d3e0", GREY_D), 42, border=(4, WHITE), gears=verdict("defeat")),
        text("", 20, 18, 290, 84, "@replays.defeat", 46, outline=(4, INK), gears=verdict("defeat")),
        rect("", 20, 18, 290, 84, grad("#ffc36a", ORANGE_D), 42, border=(4, WHITE), gears=verdict("timeout")),
        text("", 20, 18, 290, 84, "@replays.time_up", 46, outline=(4, ORANGE_D), gears=verdict("timeout")),
        text("", 10, 106, 160, 60, "@replays.level", 40, color="#8a8fa8", align="right", shadow=False),
        text("txt_level", 180, 104, 130, 64, "1", 50, color=INK, align="left", shadow=False),
        # When it was fought.
        text("txt_day", 340, 18, 440, 76, "", 50, color=INK, align="left", shadow=False),
        text("txt_time", 340, 98, 440, 66, "", 40, color="#8a8fa8", align="left", shadow=False, gears=playable),
        # Another version of the game's content fought it: it cannot be fought again here.
        text("", 340, 98, 580, 66, "@replays.other_version", 40, color=RED_D, align="left", shadow=False, gears=other),
        ellipse("", w - 140, 24, 116, 116, grad("#7cc0ff", BLUE), border=(5, WHITE), gears=playable),
        poly("", [(w - 100, 52), (w - 100, 112), (w - 50, 82)], WHITE, gears=playable),
        icon("IconLock", w - 132, 24, 100, gears=other),
    ]
    return node("button", "row_%d" % i, (x, y), (w, h), children=kids, controllers=[
        {"name": "c_verdict", "pages": ["victory", "defeat", "timeout"], "selected": 0},
        {"name": "c_play", "pages": ["play", "other"], "selected": 0}])


def page_button(name, x, y, left):
    w, h = 200, 120
    tip = [(70, 60), (128, 28), (128, 92)] if left else [(130, 60), (72, 28), (72, 92)]
    return node("button", name, (x, y), (w, h), children=chunky(0, 0, w, h, "#8c96b0", "#4a5270",
                                                                    light="#b8c1d9", lip=12) + [
        poly("", tip, WHITE)])


def replays_panel():
    x, y, w, h = 60, 300, 1080, 1900
    rw, rh, gap = w - 80, 176, 16
    kids = card(x, y, w, h, "@replays.title", BLUE, BLUE_D)
    for i in range(REPLAY_ROWS):
        kids.append(replay_row(i, x + 40, y + 100 + i * (rh + gap), rw, rh))
    by = y + 100 + REPLAY_ROWS * (rh + gap) + 10
    kids += [
        text("txt_empty", x + 60, y + 300, w - 120, 400, "@replays.empty", 56,
             color="#8a8fa8", shadow=False, wrap=True, visible=False),
        page_button("btn_newer", x + 60, by, True),
        text("txt_page", x + 300, by, w - 600, 110, "1 / 1", 50, color=INK, shadow=False),
        page_button("btn_older", x + w - 260, by, False),
        close_button("btn_back", x + w - 110, y - 40),
    ]
    return {"name": "ReplaysPanel", "components": {"Main": component((W, H), centred(kids))}}


# ---------------------------------------------------------------------------------------------
# AddGoldPanel: the gold bonus for a video


def add_gold_panel():
    x, y, w, h = 150, 760, 900, 900
    cx = W / 2
    cooling = [{"controller": "button", "visible": ["disabled"]}]
    ads = node("button", "btn_ads", (x + 110, y + 630), (680, 200),
               controllers=[{"name": "button", "pages": ["up", "down", "disabled", "selected"]}],
               children=chunky(0, 0, 680, 200, PURPLE, PURPLE_D, light="#c59bff") + [
                   node("group", "free", (0, 0), (680, 186), children=[
                       icon("IconVideo", 150, 40, 110),
                       text("", 290, 0, 300, 186, "@common.free", 100, align="left", outline=(8, PURPLE_D)),
                   ]),
                   icon("IconClock", 170, 44, 100, gears=cooling),
                   text("title", 300, 0, 300, 186, "", 100, align="left", outline=(8, PURPLE_D)),
               ])
    kids = card(x, y, w, h, "@gold.title", GOLD, GOLD_D) + [
        icon("IconCoin", cx - 200, y + 150, 170),
        icon("IconCoin", cx + 30, y + 150, 170),
        icon("IconCoin", cx - 90, y + 110, 190),
        text("txt_gold", x, y + 330, w, 200, "0", 160, color=ORANGE, outline=(9, WHITE), shadow=False),
        text("", x + 40, y + 540, w - 80, 70, "@gold.hint", 46, color="#8a8fa8", shadow=False),
        ads,
        close_button("btn_back", x + w - 110, y - 40),
    ]
    return {"name": "AddGoldPanel", "components": {"Main": component((W, H), centred(kids))}}


# ---------------------------------------------------------------------------------------------
# SetPanel: settings


def toggle(name, x, y):
    """A two-state switch; selected means off (the sound switch's meaning, kept for every switch)."""
    w, h = 260, 120
    return node("button", name, (x, y), (w, h), mode="check",
                controllers=[{"name": "button", "pages": ["up", "down", "disabled", "selected"]}], children=[
                    rect("track", 0, 0, w, h, GREEN, h / 2, border=(6, WHITE),
                         gears=[{"controller": "button", "pages": {"selected": {"color": GREY_D}}}]),
                    text("", 20, 0, 130, h, "@settings.on", 54,
                         gears=[{"controller": "button", "visible": ["up", "down"]}]),
                    text("", 110, 0, 130, h, "@settings.off", 54,
                         gears=[{"controller": "button", "visible": ["selected"]}]),
                    ellipse("knob", w - h + 10, 10, h - 20, h - 20, grad("#ffffff", "#dfe4ec"),
                            border=(3, "#00000030"),
                            gears=[{"controller": "button", "pages": {"selected": {"xy": [10, 10]}}}]),
                ])


def test_button(name, x, y, label):
    return node("button", name, (x, y), (180, 100), children=chunky(0, 0, 180, 100, GREY, GREY_D, lip=10) + [
        text("title", 0, 0, 180, 90, label, 44, outline=(4, GREY_D))])


def setting_row(x, y, w, icons, label, control):
    """One setting: its icon in a blue disc, its name, its control at the right."""
    h = 150
    kids = [
        rect("", x, y, w, h, "#ede6d8", 40),
        ellipse("", x + 22, y + 15, 120, 120, grad("#7cc0ff", BLUE), border=(5, WHITE)),
    ]
    kids += [icon(src, x + 40, y + 33, 84, name=name) for name, src in icons]
    kids += [text("", x + 160, y, w - 160 - 300, h, label, 58, color=INK, align="left", shadow=False), control]
    return kids


def set_panel():
    x, y, w, h = 100, 480, 1000, 1445
    rx, rw, gap = x + 40, w - 80, 165
    tx = rx + rw - 280  # where the switches stand
    language = node("button", "btn_language", (rx + rw - 330, 0), (310, 120),
                    children=chunky(0, 0, 310, 120, BLUE, BLUE_D, lip=10) + [
                        text("title", 10, 0, 290, 110, "English", 56, outline=(5, BLUE_D)),
                    ])
    rows = [
        # The speaker shows the sound switch's state; the switch silences everything when off.
        ([("icon_sound_on", "IconSpeaker"), ("icon_sound_off", "IconSpeakerOff")], "@settings.sound",
         toggle("btn_audio", tx, 0)),
        ([("", "IconMusic")], "@settings.music", toggle("btn_music", tx, 0)),
        ([("", "IconSparkle")], "@settings.effects", toggle("btn_effects", tx, 0)),
        ([("", "IconPhone")], "@settings.vibration", toggle("btn_vitate", tx, 0)),
        # The fight's camera following the soldiers (selected: it keeps the wide view).
        ([("", "IconVideo")], "@settings.camera", toggle("btn_framing", tx, 0)),
        ([("", "IconGlobe")], "@settings.language", language),
        ([("", "IconLetters")], "@settings.large_text", toggle("btn_large_text", tx, 0)),
    ]
    kids = card(x, y, w, h, "@settings.title", BLUE, BLUE_D)
    for i, (icons, label, control) in enumerate(rows):
        ry = y + 110 + i * gap
        control["xy"] = [control["xy"][0], round(ry + 15, 1)]
        kids += setting_row(rx, ry, rw, icons, label, control)
    kids += [
        text("txt_version", x, y + h - 100, w, 70, "@settings.version", 40, color="#a0a4b8", shadow=False),
        # Development shortcuts, hidden whenever the panel opens.
        test_button("btn_add", x + 100, y + h - 250, "L+"),
        test_button("btn_jian", x + 300, y + h - 250, "L-"),
        test_button("btn_scene", x + 500, y + h - 250, "MAP"),
        test_button("btn_up", x + 700, y + h - 250, "UP"),
        close_button("btn_back", x + w - 110, y - 40),
    ]
    return {"name": "SetPanel", "components": {"Main": component((W, H), centred(kids))}}


# ---------------------------------------------------------------------------------------------
# Tip box, guide overlay, sounds


def tip_box():
    w, h = 820, 150
    kids = [
        rect("shade", 0, 8, w, h - 8, "#00000060", (h - 8) / 2),
        rect("bg", 0, 0, w, h - 8, "#1d2340e8", (h - 8) / 2, border=(5, "#ffffff80")),
        text("title", 30, 0, w - 60, h - 8, "", 58, outline=(4, "#1d2340")),
    ]
    # In with a little bounce, held, then up and out: about 1.5 seconds in all.
    tracks = [
        {"target": "", "property": "alpha", "time": 0, "duration": 0.2, "from": 0, "to": 1, "ease": "quadOut"},
        {"target": "", "property": "alpha", "time": 1.15, "duration": 0.35, "from": 1, "to": 0, "ease": "quadIn"},
    ]
    for name, x, y in (("shade", 0, 8), ("bg", 0, 0), ("title", 30, 0)):
        tracks.append({"target": name, "property": "position", "time": 0, "duration": 0.25, "from": [x, y + 70],
                       "to": [x, y], "ease": "backOut"})
        tracks.append({"target": name, "property": "position", "time": 1.15, "duration": 0.35, "from": [x, y],
                       "to": [x, y - 60], "ease": "quadIn"})
    return {"name": "TipBoxUI",
            "components": {"Main": component((w, h), kids, transitions=[{"name": "t_noads", "tracks": tracks}])}}


def guide_panel():
    return {"name": "GuidePanel", "components": {"Main": component((W, H), [
        rect("window", 0, 0, 200, 200, "#00000000", 30, border=(10, GOLD), touchable=False),
        # The first battle's guide: a finger that draws a line where the army goes (moved by code).
        rect("trail", 0, 0, 10, 24, "#2f6fedb0", 12, visible=False, touchable=False),
        icon("IconFinger", 0, 0, 200, name="finger", visible=False, touchable=False),
    ])}}


def audio_clips():
    return {"name": "AudioClips", "sounds": {"Button": {"file": "Audios/Button", "volume": 1}}, "components": {}}


PACKAGES = [res_common, audio_clips, tip_box, guide_panel, main_panel, fire_panel, over_panel, add_gold_panel,
            set_panel, watch_panel, replays_panel]


def main():
    os.makedirs(OUT, exist_ok=True)
    for make in PACKAGES:
        pkg = make()
        path = os.path.join(OUT, pkg["name"] + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(pkg, f, ensure_ascii=False, indent=1)
            f.write("\n")
    print("ui_packages: wrote %d packages to %s" % (len(PACKAGES), os.path.relpath(OUT, ROOT)), file=sys.stderr)


if __name__ == "__main__":
    main()
