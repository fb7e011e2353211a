#!/usr/bin/python3
# Exits non-zero, naming them, when the font lacks a CJK or Hangul character
# of the translation table; with --against ORIGINAL, when it lacks any
# character of the table that ORIGINAL (the font it was cut from) has.
# Usage: font-covers.py FONT TRANSLATIONS [--against ORIGINAL]
import sys
from fontTools.ttLib import TTFont

CJK_RANGES = [(0x3000, 0x30FF), (0x3130, 0x318F), (0x3400, 0x4DBF), (0x4E00, 0x9FFF),
              (0xAC00, 0xD7AF), (0xFF00, 0xFFEF)]


def is_cjk(character):
    code = ord(character)
    return any(low <= code <= high for low, high in CJK_RANGES)


def main(font_path, table_path, original=None):
    with open(table_path, encoding='utf-8') as table:
        text = table.read()
    if original:
        had = TTFont(original).getBestCmap()
        wanted = {c for c in text if ord(c) in had and c not in '\t\n'}
    else:
        wanted = {c for c in text if is_cjk(c)}
    present = TTFont(font_path).getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in present)
    if not wanted:
        print('no character to look for in ' + table_path)
        return 1
    if missing:
        print('the font lacks: ' + ''.join(missing))
        return 1
    print(f'{len(wanted)} characters, all in the font')
    return 0


if __name__ == '__main__':
    if len(sys.argv) == 5 and sys.argv[3] == '--against':
        sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[4]))
    sys.exit(main(sys.argv[1], sys.argv[2]))
