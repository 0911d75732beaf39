#!/usr/bin/env python3
"""Cuts an icon font down to the glyphs the program draws, as a plain TrueType file: a WOFF2 font
is decompressed and rebuilt every time it is opened, and a full one makes every opening read
thousands of glyphs the program never draws.

usage: subset_icon_font.py PYFTSUBSET FONT OUTPUT_TTF QML_OR_CPP_SOURCE...

The glyphs: every "\\uXXXX" of the QML sources, and every Material Icons glyph a C++ source
names as "Glyph::Font::MaterialIcons, 0xXXXX".
"""
import re
import subprocess
import sys


def code_points(paths):
    found = set()
    for path in paths:
        with open(path, encoding='utf-8') as source:
            text = source.read()
        if path.endswith('.qml'):
            found.update(int(m, 16) for m in re.findall(r'\\u([0-9a-fA-F]{4})', text))
        else:
            found.update(int(m, 16) for m in
                         re.findall(r'Glyph::Font::MaterialIcons,\s*0x([0-9a-fA-F]+)', text))
    return found


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    pyftsubset, font, output, sources = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    for kind in ('.qml', '.h'):
        if not code_points([path for path in sources if path.endswith(kind)]):
            sys.exit(f'no glyph found in the {kind} sources: the font would lose what they draw')
    unicodes = ','.join(f'U+{code:04X}' for code in sorted(code_points(sources)))
    subprocess.run([pyftsubset, font, f'--unicodes={unicodes}', f'--output-file={output}',
                    '--layout-features=', '--no-ignore-missing-unicodes'], check=True)


if __name__ == '__main__':
    main()
