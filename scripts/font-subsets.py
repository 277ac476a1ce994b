#!/usr/bin/env python3
"""Cuts the game's bundled fonts out of the installed Noto faces: each face
keeps only what the game can draw with it, so that a build that carries its
own fonts (the browser's) stays small.

    scripts/font-subsets.py --out build/fonts           # what the build runs
    scripts/font-subsets.py --out /tmp/f --report       # and print the sizes
    scripts/font-subsets.py --probe                     # can it run here?

What a face keeps, as far as its source has the characters:
- the letters of the languages it writes (assets/lang/*.xml, the language
  to face map read from src/platform/text/Language.cpp); the Latin face is
  every script's fallback for signs and punctuation, so it takes every file's;
- the names of every language, which the language list shows side by side;
- ASCII, Latin-1 and the signs the HUD prints;
- its own alphabet whole (Latin, Greek, Cyrillic, Devanagari, Bengali,
  Armenian, Hebrew, kana): these are small, and a new word in a translation
  then never lacks a letter. Han and Hangul syllables are thousands each, so
  those keep only the ones used.

The file names here must match the table in src/platform/text/FontTable.cpp;
the suite checks every language file against the faces it names. Output is
byte-for-byte the same for the same inputs (no timestamps).
"""
import argparse
import gzip
import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_DIRS = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"]


def blocks(*ranges):
    out = set()
    for lo, hi in ranges:
        out.update(range(lo, hi + 1))
    return out


LATIN_ALPHABETS = blocks((0x0020, 0x024F), (0x0370, 0x03FF), (0x0400, 0x04FF), (0x1E00, 0x1EFF))
KANA = blocks((0x3000, 0x30FF), (0x31F0, 0x31FF), (0xFF00, 0xFFEF))
# ASCII, Latin-1, and what the HUD and the texts' punctuation use beyond them.
EVERY_FACE = blocks((0x0020, 0x007E), (0x00A0, 0x00FF)) | {
    ord(c) for c in "\u2010\u2011\u2012\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u2212\u00D7\u25CC"}

# slot name (Language.cpp's FontSlot), bundled file, source file, face index in a collection, whole blocks
FACES = [
    ("Latin", "NotoSans-Regular.ttf", "NotoSans-Regular.ttf", 0, LATIN_ALPHABETS),
    ("Latin", "NotoSans-Bold.ttf", "NotoSans-Bold.ttf", 0, LATIN_ALPHABETS),
    ("Devanagari", "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Regular.ttf", 0,
     blocks((0x0900, 0x097F), (0xA8E0, 0xA8FF), (0x200C, 0x200D))),
    ("Devanagari", "NotoSansDevanagari-Bold.ttf", "NotoSansDevanagari-Bold.ttf", 0,
     blocks((0x0900, 0x097F), (0xA8E0, 0xA8FF), (0x200C, 0x200D))),
    ("Bengali", "NotoSansBengali-Regular.ttf", "NotoSansBengali-Regular.ttf", 0,
     blocks((0x0980, 0x09FF), (0x200C, 0x200D))),
    ("Bengali", "NotoSansBengali-Bold.ttf", "NotoSansBengali-Bold.ttf", 0, blocks((0x0980, 0x09FF), (0x200C, 0x200D))),
    ("Armenian", "NotoSansArmenian-Regular.ttf", "NotoSansArmenian-Regular.ttf", 0,
     blocks((0x0530, 0x058F), (0xFB13, 0xFB17))),
    ("Armenian", "NotoSansArmenian-Bold.ttf", "NotoSansArmenian-Bold.ttf", 0, blocks((0x0530, 0x058F), (0xFB13, 0xFB17))),
    ("Hebrew", "NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Regular.ttf", 0, blocks((0x0590, 0x05FF), (0xFB1D, 0xFB4F))),
    ("Hebrew", "NotoSansHebrew-Bold.ttf", "NotoSansHebrew-Bold.ttf", 0, blocks((0x0590, 0x05FF), (0xFB1D, 0xFB4F))),
    ("CjkJapanese", "NotoSansCJK-JP-Regular.otf", "NotoSansCJK-Regular.ttc", 0, KANA),
    ("CjkJapanese", "NotoSansCJK-JP-Bold.otf", "NotoSansCJK-Bold.ttc", 0, KANA),
    ("CjkKorean", "NotoSansCJK-KR-Regular.otf", "NotoSansCJK-Regular.ttc", 1, KANA | blocks((0x3130, 0x318F))),
    ("CjkKorean", "NotoSansCJK-KR-Bold.otf", "NotoSansCJK-Bold.ttc", 1, KANA | blocks((0x3130, 0x318F))),
    ("CjkChinese", "NotoSansCJK-SC-Regular.otf", "NotoSansCJK-Regular.ttc", 2, KANA),
    ("CjkChinese", "NotoSansCJK-SC-Bold.otf", "NotoSansCJK-Bold.ttc", 2, KANA),
]
FALLBACK_SLOT = "Latin"

LANGUAGE_ROW = re.compile(
    r'\{L::\w+,\s*"[^"]*",\s*"([^"]*)",\s*"[^"]*",\s*"([^"]+\.xml)",\s*"[^"]*",\s*"[^"]*",\s*F::(\w+),')


def fail(message):
    print("font-subsets: " + message, file=sys.stderr)
    sys.exit(1)


def languages(language_cpp):
    """[(native name, file, slot)] from the language list."""
    rows = LANGUAGE_ROW.findall(pathlib.Path(language_cpp).read_text(encoding="utf-8"))
    if not rows:
        fail("no language rows found in %s" % language_cpp)
    return rows


def texts_of(path):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        fail("cannot read %s: %s" % (path, e))
    chars = set()
    for child in root:
        for text in child.itertext():
            chars.update(ord(c) for c in text)
    return chars


def find_source(name, dirs):
    for d in dirs:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    return None


def wanted_chars(lang_dir, language_cpp):
    rows = languages(language_cpp)
    names = set()
    by_slot = {}
    every_file = set()
    known_files = set()
    for native, file, slot in rows:
        names.update(ord(c) for c in native)
        chars = texts_of(os.path.join(lang_dir, file))
        by_slot.setdefault(slot, set()).update(chars)
        every_file |= chars
        known_files.add(file)
    for f in sorted(os.listdir(lang_dir)):
        if f.endswith(".xml") and f not in known_files:
            fail("%s is not in the language list of %s: no face would be chosen for it" % (f, language_cpp))
    slots = {face[0] for face in FACES}
    for slot in by_slot:
        if slot not in slots:
            fail("no bundled face writes slot %s" % slot)
    return names, by_slot, every_file


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", help="folder for the subsets (created)")
    ap.add_argument("--lang-dir", default=str(ROOT / "assets" / "lang"))
    ap.add_argument("--languages", default=str(ROOT / "src" / "platform" / "text" / "Language.cpp"))
    ap.add_argument("--source-dir", action="append", help="where the Noto faces are (default: Debian's folders)")
    ap.add_argument("--report", action="store_true", help="print each face's size before and after, and gzipped")
    ap.add_argument("--probe", action="store_true", help="exit 0 when fontTools and every source face are here")
    ap.add_argument("--list", action="store_true", help="print the file names it writes, one a line")
    args = ap.parse_args()
    dirs = args.source_dir or SOURCE_DIRS

    if args.list:
        print("\n".join(face[1] for face in FACES))
        return
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        fail("fontTools is missing (Debian: python3-fonttools; scripts/install-deps installs it)")
    missing = sorted({face[2] for face in FACES if not find_source(face[2], dirs)})
    if missing:
        fail("source faces not found in %s: %s (Debian: fonts-noto-core, fonts-noto-cjk)" %
             (", ".join(dirs), ", ".join(missing)))
    if args.probe:
        return
    if not args.out:
        fail("--out is needed")

    names, by_slot, every_file = wanted_chars(args.lang_dir, args.languages)
    os.makedirs(args.out, exist_ok=True)
    sources, after_total, after_gz_total = {}, 0, 0
    for slot, out_name, source_name, index, whole in FACES:
        source = find_source(source_name, dirs)
        font = TTFont(source, fontNumber=index, recalcTimestamp=False, lazy=False)
        cmap = font.getBestCmap()
        own = every_file if slot == FALLBACK_SLOT else by_slot.get(slot, set())
        chars = sorted(c for c in (own | names | EVERY_FACE | whole) if c in cmap)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        options.recalc_timestamp = False
        # Language-specific forms matter (locl); vertical writing does not.
        options.layout_features = [f for f in options.layout_features if f not in ("vert", "vrt2", "vkrn", "vpal",
                                                                                     "valt", "vhal")] + ["locl"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=chars)
        subsetter.subset(font)
        path = os.path.join(args.out, out_name)
        tmp = path + ".tmp"
        font.save(tmp)
        font.close()
        os.replace(tmp, path)
        if args.report:
            sources[source] = os.path.getsize(source)
            after = os.path.getsize(path)
            with open(path, "rb") as f:
                after_gz = len(gzip.compress(f.read(), 9, mtime=0))
            after_total += after
            after_gz_total += after_gz
            print("%-31s %5d chars from %-31s %8d bytes (%7d gzipped)" %
                  (out_name, len(chars), "%s#%d" % (source_name, index), after, after_gz))
    if args.report:
        print("sources: %d bytes; bundled faces: %d bytes, %d gzipped" %
              (sum(sources.values()), after_total, after_gz_total))


if __name__ == "__main__":
    main()
