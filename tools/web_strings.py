#!/usr/bin/env python3
"""Writes the loading page's texts (the keys "app.title" and "web.*" of every string table) as a
script: the page shows them in the browser's language before the game itself has loaded.
    tools/web_strings.py assets/Strings OUT.js
"""
import json
import pathlib
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_strings.py STRINGS_DIR OUT.js")
    tables = {}
    for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
        try:
            table = json.loads(path.read_text(encoding="utf-8"))
            texts = table["texts"]
            tables[table["language"]] = {k: v for k, v in texts.items() if k == "app.title" or k.startswith("web.")}
        except (OSError, ValueError, KeyError, TypeError) as e:
            sys.exit(f"web_strings: {path}: {e}")
    out = pathlib.Path(sys.argv[2])
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text("window.tinyfrontStrings = " + json.dumps(tables, ensure_ascii=False, sort_keys=True) + ";\n",
                   encoding="utf-8")


if __name__ == "__main__":
    main()
