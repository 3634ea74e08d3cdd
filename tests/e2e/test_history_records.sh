# Every judged answer is a row of the history the moment its verdict shows:
# a notes exercise answered right, then wrong and the program killed (-9)
# with that verdict's box up, leaves both rows in the default file. A file
# another program holds locked does not hold up the window, and its row is
# written once the lock is gone. The statistics window opens from its
# button, plays the letters typed in it and closes with Escape.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db="$XDG_DATA_HOME/ladoton/history.sqlite"

# rows FILE: the answers as "asked answered correct octave input", oldest first.
rows() {
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
for r in db.execute("SELECT asked, answered, correct, octave, input, response_ms >= 0 FROM answers ORDER BY rowid"):
    print(*r)
PY
}
# rows_are N: the default file holds N rows.
rows_are() { [ "$(rows "$db" | wc -l)" = "$1" ]; }

# answer_one_note RIGHT: starts a one-note round, types the note (or the one
# a semitone up) and waits for the result box ($box).
answer_one_note() {
  local before target
  before=$(wc -l <"$midi")
  focus "$main"
  click_in "$main" 280 20
  wait_for_lines "$midi" $((before + 1))
  target=$(($(note_at $((before + 1))) - 48))
  answered=$(( $1 ? target : (target + 1) % 12 ))
  asked=$((48 + target))
  focus "$main"
  xdotool type "${key_letters[$answered]}"
  box=$(wait_for_other_window "$main")
}
close_box() {
  focus "$box"
  xdotool key space
  wait_until_unmapped "$box"
}

start_ladoton
main=$(wait_for_sized_window 657 523)
# Nothing of the history is opened before an exercise needs it.
[ ! -e "$db" ] || fail "the history was opened at start"

answer_one_note 1
expected="$asked $asked 1 4 keyboard 1"
close_box
answer_one_note 0
expected+=$'\n'"$asked $((48 + answered)) 0 4 keyboard 1"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
[ "$(rows "$db")" = "$expected" ] || fail "stored: $(rows "$db"); expected: $expected"
rm -rf "$work"

# A lock held by another program: the answer is judged at once, and stored
# once the lock has gone.
start_ladoton
main=$(wait_for_sized_window 657 523)
mkfifo "$work/unlock"
lock='
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=0)
db.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
sys.stdin.read()
'
python3 -c "$lock" "$db" <"$work/unlock" >"$work/locker.out" 2>&1 &
locker=$!
exec 8>"$work/unlock"
wait_until --show "$work/locker.out" "the lock" 60 grep -q locked "$work/locker.out"
answer_one_note 1
close_box
rows_are 2 || fail "the row was stored through the lock"
exec 8>&-
wait "$locker"
wait_until "the row after the lock" 60 rows_are 3

# The statistics window: from its button, a letter typed there sounds,
# Escape closes it.
click_in "$main" 416 20
stats=$(wait_for_window "Статистика")
before=$(wc -l <"$midi")
focus "$stats"
xdotool type z
wait_for_lines "$midi" $((before + 1))
[ "$(note_at $((before + 1)))" = 48 ] || fail "the letter typed in the statistics window played $(note_at $((before + 1)))"
xdotool key Escape
wait_until_unmapped "$stats"
kill -0 "$pid" || fail "the program ended"
echo "answers kept through kill -9 and a lock; the statistics window plays letters"
