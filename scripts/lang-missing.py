#!/usr/bin/env python3
"""Lists, per language file of assets/lang/, the English keys it lacks (and
keys English does not have). Keys compare ignoring case; the first entry of a
key counts. Exit status 1 when anything is missing or a file cannot be read.

    scripts/lang-missing.py            # every language
    scripts/lang-missing.py French     # only these files
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

LANG = pathlib.Path(__file__).resolve().parent.parent / "assets" / "lang"
# The game's languages besides English (src/platform/text/Language.cpp).
LANGUAGES = ["French", "Spanish", "Hindi", "Japanese", "Armenian", "Bangla", "German", "Greek", "Hebrew",
             "Indonesian", "Italian", "Korean", "Portugese", "Russian", "Turkish", "Chinese"]


def keys(path):
    root = ET.parse(path).getroot()
    if root.tag != "resources":
        raise ValueError("the root element is '%s', not 'resources'" % root.tag)
    out = {}
    for child in root:
        name = child.get("name")
        if name and name.lower() not in out:
            out[name.lower()] = name
    return out


def main(argv):
    english = keys(LANG / "English.xml")
    wanted = [a if a.endswith(".xml") else a + ".xml" for a in argv[1:]]
    files = [LANG / w for w in (wanted or [n + ".xml" for n in LANGUAGES])]
    bad = False
    for path in files:
        try:
            have = keys(path)
        except (OSError, ET.ParseError, ValueError) as e:
            print("%s: cannot be read (%s)" % (path.name, e))
            bad = True
            continue
        missing = [english[k] for k in english if k not in have]
        extra = [have[k] for k in have if k not in english]
        if missing or extra:
            bad = bad or bool(missing)
            print("%s: %d missing%s" % (path.name, len(missing), ", %d not in English" % len(extra) if extra else ""))
            for k in missing:
                print("  " + k)
            for k in extra:
                print("  (extra) " + k)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
