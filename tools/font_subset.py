#!/usr/bin/python3
"""Cuts the game's two faces down to the characters it can show and writes them to assets/Fonts/,
with their licences beside them. Run it again after adding texts (validate says when a table has a
character the shipped faces lack):
    /usr/bin/python3 tools/font_subset.py
It needs Debian's fonts-dejavu-core, fonts-droid-fallback and python3-fonttools (the game itself
needs none of them).
"""
import json
import pathlib
import sys

from fontTools import subset

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "Fonts"
LATIN = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
CJK = pathlib.Path("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")
# Debian's copyright file of each face, and the full licence text it points at (if any).
LICENCES = {"DejaVuSans": [pathlib.Path("/usr/share/doc/fonts-dejavu-core/copyright")],
            "DroidSansFallback": [pathlib.Path("/usr/share/doc/fonts-droid-fallback/copyright"),
                                  pathlib.Path("/usr/share/common-licenses/Apache-2.0")]}
CJK_FROM = 0x2E80  # from the CJK radicals on, characters come from the CJK face


def texts_of(node):
    """Every string under a JSON value: string tables and UI packages keep their texts in strings."""
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for value in node.values():
            yield from texts_of(value)
    elif isinstance(node, list):
        for value in node:
            yield from texts_of(value)


def wanted_characters():
    chars = set()
    for folder in ("Strings", "UI"):
        for path in sorted((ROOT / "assets" / folder).rglob("*.json")):
            try:
                data = json.loads(path.read_text(encoding="utf-8"))
            except (OSError, ValueError) as e:
                sys.exit(f"font_subset: cannot read {path}: {e}")
            for text in texts_of(data):
                chars.update(text)
    # Numbers, names and the punctuation any Latin text may use, whether or not a table has it yet.
    chars.update(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0xA0, 0x100))
    chars.update(chr(c) for c in range(0x2010, 0x2040))
    # Full-width punctuation and the ideographic space: CJK text breaks and pauses at them.
    chars.update(chr(c) for c in range(0x3000, 0x3040))
    chars.update(chr(c) for c in range(0xFF00, 0xFFF0))
    chars.discard("\n")
    return chars


def cut(source, out, chars):
    options = subset.Options()
    options.layout_features = ["kern"]  # the pair kerning the game applies; no shaping beyond it
    options.name_IDs = ["*"]            # the copyright and licence records stay in the file
    options.notdef_outline = True       # a missing character shows as a box, not as nothing
    options.hinting = False             # the rasteriser ignores hints
    font = subset.load_font(str(source), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(font)
    subset.save_font(font, str(out), options)


def main():
    chars = wanted_characters()
    OUT.mkdir(parents=True, exist_ok=True)
    cut(LATIN, OUT / "DejaVuSans.ttf", {c for c in chars if ord(c) < CJK_FROM})
    cut(CJK, OUT / "DroidSansFallback.ttf", {c for c in chars if ord(c) >= CJK_FROM})
    for name, files in LICENCES.items():
        text = "\n".join(f.read_text(encoding="utf-8") for f in files)
        (OUT / f"LICENSE-{name}.txt").write_text(text, encoding="utf-8")
    (OUT / "fonts.json").write_text(json.dumps({"faces": ["DejaVuSans.ttf", "DroidSansFallback.ttf"]}) + "\n")
    sizes = ", ".join(f"{p.name} {p.stat().st_size // 1024} KiB" for p in sorted(OUT.glob("*.ttf")))
    print(f"font_subset: {len(chars)} characters; {sizes}", file=sys.stderr)


if __name__ == "__main__":
    main()
