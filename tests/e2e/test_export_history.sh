# `ladoton --export-history FILE.csv` writes the history as CSV and opens no
# window (it runs with no display at all); a file it cannot write, or a
# history it cannot read, is one "ladoton:" line and exit code 1, and the
# damaged history is left as it was.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/history.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE answers (id INTEGER PRIMARY KEY, time TEXT NOT NULL, exercise TEXT NOT NULL, asked TEXT NOT NULL,
  answered TEXT NOT NULL, correct INTEGER NOT NULL, response_ms INTEGER NOT NULL, octave INTEGER NOT NULL,
  input TEXT NOT NULL);
PRAGMA user_version = 1;
""")
db.execute("INSERT INTO answers VALUES (NULL, '2026-12-11T14:03:07.123Z', 'notes', '52', '52', 1, 640, 4, 'mouse')")
db.execute("INSERT INTO answers VALUES (NULL, '2026-12-11T14:03:09.001Z', 'intervals', '3', '4', 0, 1200, 4, 'midi')")
db.execute("INSERT INTO answers VALUES (NULL, '2026-12-11T14:03:10.000Z', 'a \"b\", c\nd', '1', '1', 1, 5, 0, 'keyboard')")
db.commit()
PY

no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LADOTON_HISTORY="$work/history.sqlite" \
  LADOTON_MIDI_OUT=none LADOTON_MIDI_IN=none "$@"; }

no_display "$LADOTON_BIN" --export-history "$work/out.csv" >"$work/stdout" 2>"$work/stderr" ||
  { cat "$work/stderr" >&2; fail "the export failed"; }
printf '%s\r\n' 'time,exercise,asked,answered,correct,response_ms,octave,input' \
  '2026-12-11T14:03:07.123Z,notes,52,52,1,640,4,mouse' \
  '2026-12-11T14:03:09.001Z,intervals,3,4,0,1200,4,midi' \
  '2026-12-11T14:03:10.000Z,"a ""b"", c' >"$work/expected"
# The quoted field goes on past its line break.
truncate -s -2 "$work/expected"
printf '\nd",1,1,1,5,0,keyboard\r\n' >>"$work/expected"
cmp "$work/out.csv" "$work/expected" || { od -c "$work/out.csv" | head -20 >&2; fail "the CSV differs"; }

status=0
no_display "$LADOTON_BIN" --export-history "$work/missing/out.csv" 2>"$work/stderr" || status=$?
[ "$status" = 1 ] || fail "an unwritable file gave exit code $status"
grep -q '^ladoton: cannot write .*missing/out.csv' "$work/stderr" || fail "no reason given: $(cat "$work/stderr")"

head -c 3000 /dev/urandom >"$work/junk.sqlite"
cp "$work/junk.sqlite" "$work/junk.copy"
status=0
env -u DISPLAY LADOTON_HISTORY="$work/junk.sqlite" "$LADOTON_BIN" --export-history "$work/junk.csv" 2>"$work/stderr" ||
  status=$?
[ "$status" = 1 ] || fail "a damaged history gave exit code $status"
[ "$(wc -l <"$work/stderr")" = 1 ] && grep -q '^ladoton: ' "$work/stderr" || fail "reason: $(cat "$work/stderr")"
cmp -s "$work/junk.sqlite" "$work/junk.copy" || fail "the export changed the damaged history"
[ ! -e "$work/junk.csv" ] || fail "a CSV was left after a failed export"
ls "$work" | grep -q corrupt && fail "the export set the damaged history aside"
echo "the history exported as CSV without a display; failures reported with exit code 1"
