# The log: device where writing fails. A named pipe nothing reads: refused at
# once with the start-up's box and one line; one a reader holds open: the
# notes go through it. A disk that fills (an 8 KB tmpfs, as root) or a file
# that takes no writes (/proc/version): one line with the reason, the status
# line says the notes are no longer written, the log ends in a whole line,
# and the dropped note is counted when the program ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tools="$(dirname "${BASH_SOURCE[0]}")/tools"
work=$(mktemp -d)
pid=
reader=
full=
cleanup() {
  kill $pid $reader 2>/dev/null || true
  wait $pid $reader 2>/dev/null || true
  [ -n "$full" ] && umount "$full" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# end_program: SIGTERM, and the program ends as its window's closing would.
end_program() {
  local deadline=$((SECONDS + 20))
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs 20 s after SIGTERM"
    sleep 0.05
  done
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || { show_output; fail "exit code $status after SIGTERM"; }
}

# status_ink MAIN: how far the status line's text reaches.
status_ink() { python3 "$tools/ink.py" "$1" 0 508 657 15; }

# wait_for_longer_status MAIN BEFORE: waits until the status line's text
# reaches well past BEFORE (the failure's message is twice as long).
wait_for_longer_status() {
  local deadline=$((SECONDS + 30))
  until [ "$(status_ink "$1")" -gt $(($2 + 100)) ]; do
    program_gone && fail "the program ended"
    [ "$SECONDS" -lt "$deadline" ] || fail "the status line did not change"
    sleep 0.05
  done
}

# A pipe nothing reads.
mkfifo "$work/unread.pipe"
LADOTON_MIDI_OUT="log:$work/unread.pipe" launch "$work/unread.out" "$LADOTON_BIN"
box=$(wait_for_other_window)
[ "$(xdotool getwindowname "$box")" = "Ошибка!" ] || fail "box titled '$(xdotool getwindowname "$box")'"
grep -qx "ladoton: cannot open MIDI log $work/unread.pipe: it is a pipe that nothing reads" "$work/unread.out" ||
  { show_output; fail "no line about the unread pipe"; }
focus "$box"
xdotool key Return
wait_for_sized_window 657 523 >/dev/null
end_program

# A pipe with a reader: the shell holds it open, cat copies what comes.
mkfifo "$work/read.pipe"
exec 3<>"$work/read.pipe"
cat <&3 >"$work/read.copy" &
reader=$!
LADOTON_MIDI_OUT="log:$work/read.pipe" launch "$work/read.out" "$LADOTON_BIN"
main=$(wait_for_sized_window 657 523)
focus "$main"
xdotool type z
wait_for_lines "$work/read.copy" 1
[ "$(cat "$work/read.copy")" = 007F3090 ] || fail "through the pipe: $(cat "$work/read.copy")"
end_program
exec 3>&-
kill $reader 2>/dev/null || true
wait $reader 2>/dev/null || true
reader=

# check_failing_log PATH REASON: a note, then the reason on one line and the
# longer status line; at the end the failed note is counted as dropped.
check_failing_log() {
  LADOTON_MIDI_OUT="log:$1" launch "$work/failing.out" "$LADOTON_BIN"
  main=$(wait_for_sized_window 657 523)
  focus "$main"
  local before
  before=$(status_ink "$main")
  xdotool type z
  wait_for_log "$work/failing.out" "^ladoton: cannot write MIDI log $1: $2; the messages after it are dropped$"
  wait_for_longer_status "$main" "$before"
  end_program
  [ "$(grep -c 'cannot write MIDI log' "$work/failing.out")" = 1 ] || { show_output; fail "not one line for $1"; }
  grep -qx "ladoton: MIDI messages dropped after the output failed: 1" "$work/failing.out" ||
    { show_output; fail "the dropped notes were not counted for $1"; }
}

if [ "$(id -u)" = 0 ] && mkdir "$work/full" && mount -t tmpfs -o size=8k tmpfs "$work/full" 2>/dev/null; then
  full="$work/full"
  # 910 lines fill all but 2 bytes of the two pages: the next line is cut short.
  for _ in $(seq 910); do echo 00000000; done >"$full/midi.log"
  check_failing_log "$full/midi.log" "No space left on device"
  [ "$(wc -c <"$full/midi.log")" = 8190 ] || fail "the full log holds $(wc -c <"$full/midi.log") bytes"
  [ "$(tail -c 9 "$full/midi.log")" = 00000000 ] || fail "the full log does not end in a whole line"
else
  echo "(no tmpfs could be mounted: the full disk is /dev/full alone)"
fi
check_failing_log /dev/full "No space left on device"
if [ -w /proc/version ]; then
  check_failing_log /proc/version "Input/output error"
fi
echo "pipes, full disks and files that take no writes were said, whole lines kept"
