# Choices remembered in the settings file: the instrument is sent as a
# program change before the first note; an instrument chosen in the menu is
# there at the next start. A file that is a folder leaves the program
# running with the piano.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
conf="$XDG_CONFIG_HOME/ladoton/ladoton.conf"
mkdir -p "$(dirname "$conf")"
printf '[MIDI]\ninstrument=40\n' >"$conf"

start_ladoton
main=$(wait_for_sized_window 657 523)
focus "$main"
xdotool type z
wait_for_lines "$midi" 2
[ "$(sed -n 1p "$midi")" = 000028C0 ] || fail "first message: $(sed -n 1p "$midi")"
[ "$(sed -n 2p "$midi")" = "$(note_on 48)" ] || fail "then: $(sed -n 2p "$midi")"

# "Инструмент" (after "Микрофон"), the first family, its first instrument:
# the piano again.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 300)) $((Y + 515)) click 3
menu=$(wait_for_other_window "$main")
xdotool key --delay 150 Down Down Down Down Down Right Right Return
wait_until_unmapped "$menu"
wait_for_lines "$midi" 3
[ "$(sed -n 3p "$midi")" = 000000C0 ] || fail "the menu sent $(sed -n 3p "$midi")"
wait_until "the choice in $conf" 30 grep -qx 'instrument=0' "$conf"
kill "$pid"
wait "$pid" || fail "exit code $?"
rm -rf "$work"

rm "$conf"
mkdir "$conf"
start_ladoton
main=$(wait_for_sized_window 657 523)
focus "$main"
xdotool type z
wait_for_lines "$midi" 1
[ "$(sed -n 1p "$midi")" = "$(note_on 48)" ] || fail "with a folder for a file: $(sed -n 1p "$midi")"
grep -q "^ladoton: the settings file .* is a folder" "$work/out.log" || fail "no reason: $(cat "$work/out.log")"
echo "the remembered instrument sounds from the first note; the menu's choice is kept"
