# Instruction files that are named pipes nothing writes: the program does
# not wait on them. note.txt gives the error box before the main window, and
# the program starts; interv.txt gives the box when the intervals exercise is
# chosen, and the window still answers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bare=$(mktemp -d)
cp "$LADOTON_BIN" "$bare/ladoton"
mkfifo "$bare/note.txt" "$bare/interv.txt"
start_ladoton "$bare/ladoton"
trap 'kill $pid 2>/dev/null || true; rm -rf "$work" "$bare"' EXIT

box=$(wait_for_other_window)
[ "$(size_of "$box")" != 657x523 ] || fail "the main window came before the error box"
[ "$(xdotool getwindowname "$box")" = "Ладотон" ] || fail "error box titled '$(xdotool getwindowname "$box")'"
focus "$box"
xdotool key Return
wait_until_unmapped "$box"

main=$(wait_for_sized_window 657 523)
focus "$main"
xdotool key Down
box=$(wait_for_other_window "$main")
focus "$box"
xdotool key Return
wait_until_unmapped "$box"
focus "$main"
xdotool type z
wait_for_lines "$midi" 1
[ "$(note_at 1)" = 48 ] || fail "z played $(note_at 1)"
echo "instruction files that are pipes were refused, the program still works"
