#!/usr/bin/env python3
"""Every character the game can draw, for cutting the shipped fonts down to it.

Sources: the caption files, the string literals of the game, the app, the engine's UI and the
test ads (comments too: a superset costs a few glyphs, a missed literal costs a blank box),
and all of printable ASCII (counters, names typed by code, the Latin captions).

  font_chars.py SOURCE_DIR OUT.txt          write the characters, UTF-8, no newline
  font_chars.py SOURCE_DIR --check FONT [--font-number N]
                                            exit 1 naming every character FONT lacks
"""
import pathlib
import sys

SOURCES = [
    ("game/screens/lang", ("*",)),
    ("game", ("*.cpp", "*.h")),
    ("app", ("*.cpp", "*.h")),
    ("platform/ads", ("*.cpp", "*.h")),
    ("platform/ui", ("*.cpp", "*.h")),
    ("platform/include/platform/ads", ("*.h",)),
    ("platform/include/platform/ui", ("*.h",)),
]


def source_files(root):
    for folder, patterns in SOURCES:
        base = root / folder
        for pattern in patterns:
            yield from sorted(p for p in base.rglob(pattern) if p.is_file())


def characters(root):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in source_files(root):
        text = path.read_text(encoding="utf-8-sig")
        chars.update(c for c in text if ord(c) > 0x7E and c not in "\r\n\t\ufeff")
    return "".join(sorted(chars))


def check(chars, font_path, number):
    from fontTools.ttLib import TTFont

    font = TTFont(font_path, fontNumber=number, lazy=True)
    cmap = font.getBestCmap()
    missing = [c for c in chars if ord(c) not in cmap]
    if missing:
        listed = " ".join(f"U+{ord(c):04X}({c})" for c in missing)
        print(f"{font_path}: {len(missing)} of {len(chars)} characters have no glyph: {listed}")
        return 1
    print(f"{font_path}: all {len(chars)} characters have a glyph")
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    chars = characters(root)
    if argv[2] == "--check":
        number = int(argv[argv.index("--font-number") + 1]) if "--font-number" in argv else -1
        return check(chars, argv[3], number)
    out = pathlib.Path(argv[2])
    out.parent.mkdir(parents=True, exist_ok=True)
    # Rewritten only when it changes, so the fonts are cut again only then.
    if not out.exists() or out.read_text(encoding="utf-8") != chars:
        out.write_text(chars, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
