#!/usr/bin/env python3
"""Cuts the CJK fallback font down to the characters the game can show, for the web build's download.

    tools/web_font_subset.py FONT OUT ROOT

Every character beyond Latin in the assets (JSON) and in the game's and UI kit's sources is kept;
the desktop reads the whole font from disk, so nothing else changes.
"""
import pathlib
import sys

from fontTools import subset


def wanted_characters(root: pathlib.Path) -> set:
    chars = set()
    files = list((root / "assets").rglob("*.json"))
    for folder in ("game", "uikit"):
        files += [p for p in (root / folder).rglob("*") if p.suffix in (".cpp", ".h")]
    for path in files:
        try:
            text = path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as e:
            sys.exit(f"web_font_subset: cannot read {path}: {e}")
        chars.update(c for c in text if ord(c) >= 0x2E80)
    return chars


def main() -> None:
    if len(sys.argv) != 4:
        sys.exit("usage: web_font_subset.py FONT OUT ROOT")
    font, out, root = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    chars = wanted_characters(root)
    # Full-width punctuation and the ideographic space are always kept: text may break at them.
    chars.update(chr(c) for c in range(0x3000, 0x3040))
    chars.update(chr(c) for c in range(0xFF00, 0xFFF0))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    loaded = subset.load_font(str(font), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(loaded)
    out.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(loaded, str(out), options)


if __name__ == "__main__":
    main()
