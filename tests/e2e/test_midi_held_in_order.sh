# Keys typed and notes played on a MIDI keyboard (through JACK) while the
# notes exercise plays are held, then judged in the order they were made.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/tools/jack.sh"
start_jack
start_peer mixed
start_trainer_on_jack
# The peer's listener hears its keyboard too: it prints a note once JACK
# has delivered it, to the trainer as well.
jack_connect "$peer_name:out" "$peer_name-listen:in"

# Three notes: the up arrow of the note count, twice.
click_in "$main" 259 176
click_in "$main" 259 178
click_in "$main" 280 20
wait_for_lines "$midi" 1
focus "$main"
# Made during playback, in this order: РЕ typed, МИ played, ФА typed.
# Whatever of it comes after playback is handled at once, in the same order.
# The program orders them by when they were made, as near as its clock tells
# (it learns the typed keys' times from earlier input), so they are made a
# moment apart. The note counts as made when the program's window thread
# takes it: ФА is typed once JACK has delivered it, and the pause after
# covers the last step, from JACK to that thread, which shows nothing
# outside.
xdotool type x
sleep 0.1
peer note 64
wait_for_peer '^in 90 40 7F$'
sleep 0.1
xdotool type v
wait_for_lines "$midi" 6
answers="$(note_at 4) $(note_at 5) $(note_at 6)"
[ "$answers" = "50 52 53" ] || fail "answers in the order $answers (log: $(tr '\n' ' ' <"$midi"))"
box=$(wait_for_other_window "$main")
[ "$(xdotool getwindowname "$box")" = "Результат" ] || fail "box titled '$(xdotool getwindowname "$box")'"
echo "typed keys and MIDI notes held by playback are judged in the order made"
