#!/usr/bin/env bash
# Every text the program shows has its English translation: lupdate reads the
# sources into a copy of the translation file, and every message of the copy
# must be translated (not empty, not unfinished). A text added to the
# sources without a translation, or a translation left unfinished, fails
# with its source text. Usage: check_translations.sh LUPDATE SOURCE_ROOT
set -euo pipefail
lupdate=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/i18n/ladoton_en.ts" "$work/check.ts"
(cd "$root" && find app -name '*.cpp' -o -name '*.h') >"$work/sources"
(cd "$root" && "$lupdate" @"$work/sources" -ts "$work/check.ts" -no-obsolete -locations none) >"$work/lupdate.log" 2>&1 ||
  { cat "$work/lupdate.log" >&2; exit 1; }
python3 - "$work/check.ts" <<'PY'
import sys, xml.etree.ElementTree as ET
bad = []
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        t = message.find("translation")
        if t is None or not (t.text or "").strip() or t.get("type") in ("unfinished", "vanished", "obsolete"):
            bad.append("%s: %s" % (name, message.findtext("source")))
for b in bad:
    print("untranslated:", b)
if bad:
    sys.exit("%d texts lack an English translation (cmake --build BUILD --target update_translations, then translate them in i18n/ladoton_en.ts)" % len(bad))
print("every text has its English translation")
PY
