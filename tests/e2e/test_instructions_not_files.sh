# Instruction files that are named pipes nothing writes: the program does
# not wait on them. note.txt gives the error box before the main window, and
# the program starts; interv.txt gives the box when the intervals exercise is
# chosen, and the window still answers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_without_instructions mkfifo note.txt interv.txt

main=$(wait_for_sized_window 657 523)
focus "$main"
xdotool key Down
box=$(wait_for_other_window "$main")
answer_box "$box"
focus "$main"
xdotool type z
wait_for_lines "$midi" 1
[ "$(note_at 1)" = 48 ] || fail "z played $(note_at 1)"
echo "instruction files that are pipes were refused, the program still works"
