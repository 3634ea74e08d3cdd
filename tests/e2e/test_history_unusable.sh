# A history that cannot be used leaves the program running with one
# "ladoton:" line saying why; "off" writes nothing; a
# damaged file is set aside (never deleted) and a new history starts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# run_with HISTORY: starts the trainer with LADOTON_HISTORY=HISTORY and an
# exercise (the history opens when one starts), waits for the question's note
# and for what the program says of the history (when it says anything),
# stops it, and prints its "ladoton:" lines.
run_with() {
  LADOTON_HISTORY=$1 start_ladoton
  main=$(wait_for_sized_window 657 523)
  click_in "$main" 280 20
  wait_for_lines "$midi" 1
  [ "$1" = off ] || wait_until --show "$work/out.log" "a reason" 60 grep -q '^ladoton: ' "$work/out.log"
  kill "$pid"
  wait "$pid" || fail "LADOTON_HISTORY=$1: exit code $?"
  sed -n 's/^ladoton: //p' "$work/out.log"
  rm -rf "$work"
}

# Beside the data folder, in the test run's own folder.
data="$(dirname "$XDG_DATA_HOME")/cases"
mkdir "$data"

mkdir "$data/folder"
for history in "$data/folder" /dev/null "$data/missing/history.sqlite"; do
  reason=$(run_with "$history")
  [ "$(wc -l <<<"$reason")" = 1 ] && [ -n "$reason" ] || fail "LADOTON_HISTORY=$history gave: '$reason'"
done
[ ! -e "$data/missing" ] || fail "a folder was made for a path the user named"

reason=$(run_with off)
[ -z "$reason" ] || fail "off said: $reason"
[ ! -e "$XDG_DATA_HOME/ladoton" ] || fail "off made $XDG_DATA_HOME/ladoton"

head -c 5000 /dev/urandom >"$data/junk.sqlite"
cp "$data/junk.sqlite" "$data/junk.copy"
reason=$(run_with "$data/junk.sqlite")
grep -q "damaged" <<<"$reason" || fail "no reason for the damaged file: $reason"
aside=$(ls "$data" | grep -E '^junk\.sqlite\.corrupt-[0-9]{8}T[0-9]{6}Z$') || fail "nothing set aside: $(ls "$data")"
cmp -s "$data/$aside" "$data/junk.copy" || fail "the file set aside differs from the damaged one"
python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("SELECT * FROM answers")' "$data/junk.sqlite" ||
  fail "no new history at the path"
echo "unusable histories reported once; the damaged one set aside"
