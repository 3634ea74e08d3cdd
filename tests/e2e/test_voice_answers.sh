# Sung answers: the trainer listens to the monitor of a private PulseAudio
# server's null sink, and tones played into that sink with paplay answer a
# notes exercise of four notes, three right and one wrong. The MIDI log shows
# the question's notes with their note-offs and nothing for the sung answers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/tools/sound.sh"
command -v paplay >/dev/null || { echo "SKIP: paplay (pulseaudio-utils) is not installed"; exit 77; }
work=$(mktemp -d)
trap sound_cleanup EXIT
sound_environment
start_pulse
midi="$work/midi.log"
: >"$midi"
LADOTON_MIDI_OUT="log:$midi" LADOTON_AUDIO_IN=source:ladoton_test.monitor launch "$work/out.log" "$LADOTON_BIN"
main=$(wait_for_sized_window 657 523)

# The program records from the monitor.
recording_stream() { pactl list short source-outputs | grep -q .; }
wait_until --show "$work/pulse.log" "the program to record" 60 recording_stream

note_ons() { grep -c '90$' "$midi" || true; }
note_offs() { grep -c '80$' "$midi" || true; }
has_note_offs() { [ "$(note_offs)" -ge "$1" ]; }
lamp_is() { [ "$(python3 "$sound_tools/pixel.py" "$main" $((307 + 30 * $1)) 177)" = "$2" ]; }
green=008000 red=FF0000

# sing NOTE: plays a tone of 700 ms at MIDI note NOTE into the sink.
sing() {
  python3 "$sound_tools/tone.py" "$work/tone.wav" "$1" 700
  paplay -d ladoton_test "$work/tone.wav" || fail "paplay could not play into the sink"
}

# Four notes: the count's up arrow three times.
for _ in 1 2 3; do click_in "$main" 262 170; done
click_in "$main" 280 20
wait_for_lines "$midi" 4
# Every note the trainer sounded is ended: the last note-off opens the ear
# (250 ms after it, which the tones' length covers).
wait_until --show "$midi" "four note-offs" 60 has_note_offs 4
[ "$(note_ons)" = 4 ] || fail "the question was not four notes: $(tr '\n' ' ' <"$midi")"
targets=()
for line in $(grep -n '90$' "$midi" | cut -d: -f1); do targets+=($(($(note_at "$line") % 12))); done

# Three right, each in the octave above middle C whatever the trainer's.
for i in 0 1 2; do
  sing $((60 + targets[i]))
  wait_until --now note_ons "lamp $((i + 1)) green" 60 lamp_is "$i" "$green"
done
# One wrong: a semitone above the last note.
sing $((60 + (targets[3] + 1) % 12))
box=$(wait_for_other_window "$main")
[ "$(xdotool getwindowname "$box")" = "Результат" ] || fail "box titled '$(xdotool getwindowname "$box")'"
lamp_is 3 "$red" || fail "the last answer's lamp is not red"

# Nothing sounded for the sung answers: the log holds the question only.
[ "$(note_ons)" = 4 ] || fail "notes were sounded for sung answers: $(tr '\n' ' ' <"$midi")"
! grep -q '^ladoton:' "$work/out.log" || { show_output; fail "the program complained"; }
focus "$box"
xdotool key Return
wait_until_unmapped "$box"
quit_ladoton
echo "sung tones answered a notes exercise: three right, one wrong, none sounded"
