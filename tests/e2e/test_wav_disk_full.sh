# The wav: device on a disk that fills while it records (a 64 KB tmpfs, as
# root): one line with the reason, the status line says the notes are no
# longer written, and the file stays valid (its header describes exactly the
# frames on disk) while the program runs on and after it has ended.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tools="$(dirname "${BASH_SOURCE[0]}")/tools"
command -v python3 >/dev/null || { echo "python3 is missing"; exit 77; }
work=$(mktemp -d)
pid=
full=
cleanup() {
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ -n "$full" ] && umount "$full" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/full"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  echo "no tmpfs can be mounted here"
  exit 77
fi
full="$work/full"
wav="$full/out.wav"

LADOTON_MIDI_OUT="wav:$wav" launch "$work/out.log" "$LADOTON_BIN"
main=$(wait_for_sized_window 657 523)
# A third of a second of sound fills the disk. The status line's text then
# reaches past 300 pixels ("Устройство MIDI успешно открыто." about 200).
wait_for_log "$work/out.log" "^ladoton: cannot write WAV file $wav: No space left on device; the sound after it is not recorded$"
python3 "$tools/wav_check.py" valid "$wav" >/dev/null || fail "while running: $(python3 "$tools/wav_check.py" valid "$wav")"
deadline=$((SECONDS + 30))
until [ "$(python3 "$tools/ink.py" "$main" 0 508 657 15)" -gt 300 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the status line does not say that the notes are not written"
  sleep 0.05
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { show_output; fail "exit code $status after SIGTERM"; }
[ "$(grep -c 'cannot write WAV file' "$work/out.log")" = 1 ] || { show_output; fail "not one line about the full disk"; }
python3 "$tools/wav_check.py" valid "$wav" >/dev/null || fail "after the end: $(python3 "$tools/wav_check.py" valid "$wav")"
echo "the full disk was said, the WAV file stayed valid"
