#!/usr/bin/python3
# Exits non-zero, naming them, when the font lacks a CJK or Hangul character
# of the translation table. Usage: font-covers.py FONT TRANSLATIONS
import sys
from fontTools.ttLib import TTFont

CJK_RANGES = [(0x3000, 0x30FF), (0x3130, 0x318F), (0x3400, 0x4DBF), (0x4E00, 0x9FFF),
              (0xAC00, 0xD7AF), (0xFF00, 0xFFEF)]


def is_cjk(character):
    code = ord(character)
    return any(low <= code <= high for low, high in CJK_RANGES)


def main(font_path, table_path):
    with open(table_path, encoding='utf-8') as table:
        wanted = {c for c in table.read() if is_cjk(c)}
    present = TTFont(font_path).getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in present)
    if not wanted:
        print('no CJK character in ' + table_path)
        return 1
    if missing:
        print('the font lacks: ' + ''.join(missing))
        return 1
    print(f'{len(wanted)} CJK characters, all in the font')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
