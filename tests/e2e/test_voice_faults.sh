# A microphone that fails: the source going away while it is listened to, a
# sound server that stops answering, and no sound server at all. Each time
# one "ladoton:" line gives the reason, the status line turns to the
# microphone's message (shorter than the device's), and the program runs on
# and ends with 0 on "X".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/tools/sound.sh"
work=$(mktemp -d)
trap 'kill -CONT "${pulse_pid:-}" 2>/dev/null || true; sound_cleanup' EXIT
sound_environment
midi="$work/midi.log"

start_listening() {
  : >"$midi"
  LADOTON_MIDI_OUT="log:$midi" LADOTON_AUDIO_IN=source:ladoton_test.monitor launch "$work/out.log" "$LADOTON_BIN"
  main=$(wait_for_sized_window 657 523)
}
recording_stream() { pactl list short source-outputs | grep -q .; }
has_reason() { grep -q '^ladoton: no microphone: ' "$work/out.log"; }
# expect_failure TEXT: one line, holding TEXT; the status line says it.
expect_failure() {
  wait_until --show "$work/out.log" "the microphone's failure" 60 has_reason
  [ "$(grep -c '^ladoton:' "$work/out.log")" = 1 ] || { show_output; fail "not one line"; }
  grep -q "^ladoton: no microphone: .*$1" "$work/out.log" || { show_output; fail "the reason does not say '$1'"; }
  wait_until "the status line to change" 60 status_shorter
}
status_shorter() { [ "$(status_reach "$main")" -lt "$opened_reach" ]; }
still_runs() {
  program_gone && fail "the program ended"
  focus "$main"
  xdotool type z
  wait_for_lines "$midi" 1
  quit_ladoton
}

start_pulse
start_listening
opened_reach=$(status_reach "$main")
wait_until --show "$work/pulse.log" "the program to record" 60 recording_stream
pactl unload-module module-null-sink
expect_failure "the sound source stopped"
still_runs

pactl load-module module-null-sink sink_name=ladoton_test >/dev/null
start_listening
wait_until --show "$work/pulse.log" "the program to record" 60 recording_stream
kill -STOP "$pulse_pid"
expect_failure "has not answered"
kill -CONT "$pulse_pid"
still_runs

stop_pulse
start_listening
expect_failure "cannot reach the sound server"
still_runs
echo "the microphone failed three ways: said once each, the program ran on"
