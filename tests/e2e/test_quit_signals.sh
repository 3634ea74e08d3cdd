# SIGTERM, SIGINT and SIGHUP end the program as closing its window does. In
# the pause of a ten-note playback with the longest pause (5 s) the program
# ends at once: exit code 0, or 130 for SIGINT, its WAV file whole (the
# header describes exactly the frames on disk), shorter than one pause, and
# no note after the first was played (a log: device counts them). A signal
# while the start-up's message box is up ends the program too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tools="$(dirname "${BASH_SOURCE[0]}")/tools"
command -v python3 >/dev/null || { echo "python3 is missing"; exit 77; }
work=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT

# wait_for_exit LIMIT_SECONDS: waits until the launched program has ended;
# its exit code is then in $status.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { show_output; fail "the program still runs $1 s after the signal"; }
    sleep 0.05
  done
  status=0
  wait "$pid" || status=$?
  pid=
}

# wait_for_sound WAV: waits until the WAV file holds the first note.
wait_for_sound() {
  local deadline=$((SECONDS + 60))
  until python3 "$tools/wav_check.py" sound "$1"; do
    program_gone && fail "the program ended before its first note"
    [ "$SECONDS" -lt "$deadline" ] || fail "no note in $1 within 60 s"
    sleep 0.05
  done
}

# start_long_playback: the notes exercise with ten notes and a pause of 5 s.
start_long_playback() {
  main=$(wait_for_sized_window 657 523)
  focus "$main"
  click_in "$main" 240 177  # the note count: 1 up to 10
  xdotool key --delay 30 Up Up Up Up Up Up Up Up Up
  # The tenth round indicator shows once the count is 10.
  local deadline=$((SECONDS + 30))
  until [ "$(python3 "$tools/ink.py" "$main" 567 167 20 20)" -ge 0 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the note count did not reach 10"
    sleep 0.05
  done
  click_in "$main" 70 177  # the pause: 500 tens of milliseconds
  xdotool key ctrl+a
  xdotool type 500
  click_in "$main" 280 20
}

expected_code() { [ "$1" = INT ] && echo 130 || echo 0; }

for sig in TERM INT HUP; do
  # The sound: a whole file, ended in the first pause.
  wav="$work/$sig.wav"
  LADOTON_MIDI_OUT="wav:$wav" launch "$work/$sig-wav.out" "$LADOTON_BIN"
  start_long_playback
  wait_for_sound "$wav"
  kill -"$sig" "$pid"
  wait_for_exit 20
  [ "$status" = "$(expected_code $sig)" ] || { show_output; fail "SIG$sig: exit code $status"; }
  seconds=$(python3 "$tools/wav_check.py" valid "$wav") || fail "SIG$sig: $seconds"
  awk -v s="$seconds" 'BEGIN { exit !(s >= 0 && s < 5) }' || fail "SIG$sig: $seconds s recorded after the first note"

  # The notes: the first only.
  midi="$work/$sig.log"
  : >"$midi"
  LADOTON_MIDI_OUT="log:$midi" launch "$work/$sig-log.out" "$LADOTON_BIN"
  start_long_playback
  wait_for_lines "$midi" 1
  kill -"$sig" "$pid"
  wait_for_exit 20
  [ "$status" = "$(expected_code $sig)" ] || { show_output; fail "SIG$sig: exit code $status"; }
  [ "$(wc -l <"$midi")" = 1 ] || fail "SIG$sig: the sequence ran on: $(tr '\n' ' ' <"$midi")"
done

# During start-up: the box that says device 0 did not open (a pipe nobody
# reads) is up when SIGTERM comes.
mkfifo "$work/unread.pipe"
LADOTON_MIDI_OUT="log:$work/unread.pipe" launch "$work/box.out" "$LADOTON_BIN"
wait_for_other_window >/dev/null
kill -TERM "$pid"
wait_for_exit 20
[ "$status" = 0 ] || { show_output; fail "SIGTERM at the start-up box: exit code $status"; }
echo "SIGTERM, SIGINT and SIGHUP ended the playback at once with whole files"
