# Helpers for end-to-end scripts (sourced). The X helpers need LADOTON_BIN
# and DISPLAY; fail and wait_until need nothing, so scripts/ and bench/ use
# them too.

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_until [OPTION]... DESCRIPTION TIMEOUT_SECONDS COMMAND...
# Runs COMMAND (a program or a function, in this shell) every 0.05 s until it
# succeeds, and returns as soon as it does. DESCRIPTION names what is waited
# for ("the window 'Ладотон'"). The test fails when TIMEOUT_SECONDS pass
# first, and at once when the launched program ($pid) has ended meanwhile:
# whatever it was to do will not come any more. The tests judge only after
# such a wait on a condition, never after a fixed time: a slow machine or a
# sanitizer build only makes the waits longer, so the timeouts are generous.
#   --show FILE     print FILE on failure (a log of what went on)
#   --now COMMAND   print COMMAND's output on failure (how things stand)
#   --every SECONDS poll that often instead (a costly COMMAND)
#   --give-up       a wait for clean-up: return 1 after the timeout instead
#                   of failing, and do not watch the program
wait_until() {
  local give_up=0 every=0.05 shows=() now=() what limit deadline why f
  while :; do
    case $1 in
      --show) shows+=("$2"); shift 2 ;;
      --now) now+=("$2"); shift 2 ;;
      --every) every=$2; shift 2 ;;
      --give-up) give_up=1; shift ;;
      *) break ;;
    esac
  done
  what=$1 limit=$2
  shift 2
  deadline=$((SECONDS + limit))
  until "$@"; do
    if [ "$give_up" = 1 ]; then
      [ "$SECONDS" -lt "$deadline" ] || return 1
    elif program_gone; then
      why="the program ended while waiting for $what"
    elif [ "$SECONDS" -ge "$deadline" ]; then
      show_output
      why="waited $limit s for $what"
    fi
    if [ -n "${why:-}" ]; then
      for f in "${shows[@]}"; do echo "--- $f:" >&2; cat "$f" >&2 2>/dev/null; done
      for f in "${now[@]}"; do echo "--- $f: $("$f" 2>&1)" >&2; done
      fail "$why"
    fi
    sleep "$every"
  done
}

# launch OUTPUT_FILE COMMAND...: starts the program under test in the
# background; its pid is in $pid, its output goes to OUTPUT_FILE. Programs
# built with the sanitizers start slowly on a busy machine, so the waits
# below are generous; they end early as soon as the thing waited for is there
# or the program has gone.
launch() {
  launched_output=$1
  shift
  "$@" >"$launched_output" 2>&1 &
  pid=$!
}

# show_output: prints what the launched program wrote, for a failure report.
show_output() {
  if [ -n "${launched_output:-}" ] && [ -s "$launched_output" ]; then
    echo "--- output of the program:" >&2
    tail -n 60 "$launched_output" >&2
  fi
}

# program_gone: true when the launched program has ended (and reports how).
program_gone() {
  [ -n "${pid:-}" ] || return 1
  ended "$pid" || return 1
  echo "the program ended early" >&2
  show_output
  return 0
}

# ended PID: true once the process has ended: gone, or a zombie that its
# parent has not reaped yet.
ended() {
  ! kill -0 "$1" 2>/dev/null || [ "$(sed -n 's/.*) \([A-Za-z]\) .*/\1/p' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# wait_for_window TITLE [TIMEOUT_SECONDS]: prints the window id once it is mapped.
wait_for_window() {
  wait_until "the window '$1'" "${2:-90}" window_titled "$1"
}
# window_titled TITLE: prints the id of a mapped window of that title.
window_titled() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}

# wait_for_log LOG PATTERN [AFTER_LINE [TIMEOUT_SECONDS]]: waits until a line
# after line AFTER_LINE (default 0) of LOG matches PATTERN.
wait_for_log() {
  wait_until --show "$1" "'$2' in $1 after line ${3:-0}" "${4:-60}" log_has "$1" "$2" "${3:-0}"
}
# log_has LOG PATTERN AFTER_LINE: a line after AFTER_LINE matches. (Not a
# pipe into grep -q: under pipefail the writer's broken pipe, once grep has
# found an early match in a long log, would count as no match.)
log_has() {
  grep -q -- "$2" <(tail -n +$(($3 + 1)) "$1" 2>/dev/null)
}

# start_probe: starts the framework probe program (tools/e2e-probe) with its
# event log at $log in a private $work directory (removed on exit, the probe
# stopped), and waits until its window $id is up and it has logged "ready".
start_probe() {
  work=$(mktemp -d)
  log="$work/probe.log"
  trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
  launch "$work/out.log" "$(dirname "$LADOTON_BIN")/e2e-probe" "$log"
  id=$(wait_for_window "e2e-probe")
  wait_for_log "$log" ' ready$'
}

# probe_sync: returns once the probe has handled all input made before. It
# handles input in the order it was made and logs each typed key as it
# handles it, so an "x" typed now (a key that does nothing else) marks the
# point; whatever the earlier input made it do is logged by then.
probe_sync() {
  local lines
  lines=$(wc -l <"$log")
  focus "$id"
  xdotool type x
  wait_for_log "$log" ' key x$' "$lines"
}

# --- The trainer ------------------------------------------------------------

# start_ladoton [PROGRAM]: starts the trainer (default $LADOTON_BIN) with its
# MIDI device 0 writing every message to $midi, in a private $work directory
# (removed on exit, the program stopped). The main window's id is in $main
# once it is mapped.
start_ladoton() {
  work=$(mktemp -d)
  midi="$work/midi.log"
  : >"$midi"
  trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
  LADOTON_MIDI_OUT="log:$midi" launch "$work/out.log" "${1:-$LADOTON_BIN}"
}

# start_without_instructions [COMMAND...]: the trainer from a folder of its
# own ($bare) that lacks the instruction files; COMMAND runs in that folder
# first (to put something else in their place). Returns once the error box
# its start shows before the main window has been answered.
start_without_instructions() {
  bare=$(mktemp -d)
  cp "$LADOTON_BIN" "$bare/ladoton"
  [ $# -eq 0 ] || (cd "$bare" && "$@")
  start_ladoton "$bare/ladoton"
  trap 'kill $pid 2>/dev/null || true; rm -rf "$work" "$bare"' EXIT
  local box
  box=$(wait_for_other_window)
  [ "$(size_of "$box")" != 657x523 ] || fail "the main window came before the error box"
  [ "$(xdotool getwindowname "$box")" = "Ладотон" ] || fail "error box titled '$(xdotool getwindowname "$box")'"
  answer_box "$box"
}

# answer_box ID: presses Return on the box and waits until it has gone.
answer_box() {
  focus "$1"
  xdotool key Return
  wait_until_unmapped "$1"
}

# visible_windows: the ids of the launched program's mapped windows.
visible_windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true
}

# size_of ID: "WIDTHxHEIGHT" of a window.
size_of() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}"
}

# wait_for_sized_window WIDTH HEIGHT [TIMEOUT]: prints the id of the
# program's first mapped window of that size.
wait_for_sized_window() {
  wait_until --now visible_windows "a $1x$2 window of the program" "${3:-90}" window_sized "$1x$2"
}
# window_sized WIDTHxHEIGHT: prints the id of the program's first mapped
# window of that size.
window_sized() {
  local w
  for w in $(visible_windows); do
    [ "$(size_of "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_for_other_window KNOWN_IDS... : prints the id of a mapped window of
# the program that is none of the known ones (a message box, a dialog).
wait_for_other_window() {
  wait_until "a window of the program besides ${*:-none}" 90 window_besides "$@"
}
# window_besides KNOWN_IDS...: prints the id of a mapped window of the
# program that is none of them.
window_besides() {
  local w k known
  for w in $(visible_windows); do
    known=0
    for k in "$@"; do [ "$w" = "$k" ] && known=1; done
    [ "$known" = 0 ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_until_unmapped ID: waits until the window is no longer shown.
wait_until_unmapped() {
  wait_until "window $1 to go" 60 window_unmapped "$1"
}
window_unmapped() { ! visible_windows | grep -qx "$1"; }

# focus ID: gives the window the keyboard focus (there is no window manager
# to do it on a click).
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# click_in ID X Y: a left click at the window's client point (X, Y).
click_in() {
  local X Y WIDTH HEIGHT SCREEN WINDOW tx ty geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || {
    echo "click_in: window $1 is gone" >&2
    return 1
  }
  eval "$geometry"
  tx=$((X + $2)) ty=$((Y + $3))
  # "mousemove --sync" waits for a movement, which never comes (it gives up
  # after some 15 s) when the pointer already stands there.
  if [ "$(xdotool getmouselocation --shell | head -n2 | tr '\n' ' ')" = "X=$tx Y=$ty " ]; then
    xdotool click 1
  else
    xdotool mousemove --sync "$tx" "$ty" click 1
  fi
}

# wait_for_lines FILE N [TIMEOUT]: waits until FILE has at least N lines.
wait_for_lines() {
  wait_until --show "$1" "line $2 of $1" "${3:-60}" has_lines "$1" "$2"
}
has_lines() { [ "$(wc -l <"$1")" -ge "$2" ]; }

# note_on N: the logged line of a note-on for note N at velocity 127.
note_on() { printf '007F%02X90' "$1"; }

# note_at LINE: the note number of the message on line LINE of the MIDI log.
note_at() { echo $((16#$(sed -n "$1p" "$midi" | cut -c5-6))); }

# The computer key of each semitone (Z row white, S row black).
key_letters=(z s x d c v g b h n j m)

# --- Under a window manager -------------------------------------------------
# A script with the line "# e2e: window-manager" runs with openbox on the
# display (run_under_xvfb.sh starts it); these helpers ask it what it did.

# activate ID: asks the window manager to make ID the active window, and
# waits until it is.
activate() {
  wmctrl -i -a "$1"
  wait_until_active "$1"
}

# wait_until_active ID: waits until ID is the active window.
wait_until_active() {
  wait_until --now active_window "window $1 to be active" 60 is_active "$1"
}
active_window() { xdotool getactivewindow 2>/dev/null || true; }
is_active() { [ "$(active_window)" = "$1" ]; }

# stacking: the managed windows from bottom to top, one decimal id a line.
stacking() {
  local h
  for h in $(xprop -root -notype _NET_CLIENT_LIST_STACKING | sed -e 's/.*#//' -e 's/,/ /g'); do
    echo $((h))
  done
}

# above A B: true when window A stands above window B.
above() {
  local order a b
  order=$(stacking)
  a=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
  b=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

# expect_above A B WHAT: fails unless window A stands above window B.
expect_above() {
  above "$1" "$2" || fail "$3 is not above the main window (bottom to top: $(stacking | tr '\n' ' '))"
}

# wm_close ID: the window manager's close request (_NET_CLOSE_WINDOW), as the
# close button of a title bar or Alt+F4 would send it.
wm_close() { wmctrl -i -c "$1"; }

# wm_sync: returns once the window manager has handled every event sent
# before (it handles them in order): it is asked to change the number of
# desktops, and that is waited for.
wm_sync() {
  local want
  want=$(($(desktops) == 4 ? 5 : 4))
  wmctrl -n "$want"
  wait_until "the window manager to make $want desktops" 60 desktops_are "$want"
}
desktops() { xprop -root -notype _NET_NUMBER_OF_DESKTOPS | awk '{print $NF}'; }
desktops_are() { [ "$(desktops)" = "$1" ]; }
