# Without a display the program says so in one line and ends with exit code
# 1, no abort and no core file: DISPLAY unset, or naming no server. When the
# X display cannot be reached but a Wayland display can, it runs under
# Wayland. An explicit QT_QPA_PLATFORM=offscreen needs no display at all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
pid=
weston_pid=
trap 'kill $pid $weston_pid 2>/dev/null || true; wait $pid $weston_pid 2>/dev/null || true; rm -rf "$work"' EXIT

bin="$(cd "$(dirname "$LADOTON_BIN")" && pwd)/$(basename "$LADOTON_BIN")"

# A display number no server has.
n=4000
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
nowhere=":$n"

# expect_no_display DISPLAY_SHOWN WAYLAND_SHOWN ENV_ARGS...: the program,
# started with the environment changes given, says the one line and ends
# with exit code 1, leaving no core file where it ran.
expect_no_display() {
  local shown_display=$1 shown_wayland=$2 status=0
  shift 2
  (cd "$work/cwd" && env -u QT_QPA_PLATFORM "$@" LADOTON_MIDI_OUT=none "$bin") >"$work/said" 2>&1 || status=$?
  [ "$status" = 1 ] || { cat "$work/said" >&2; fail "exit code $status ($*)"; }
  local want="ladoton: cannot open the display (DISPLAY=$shown_display, WAYLAND_DISPLAY=$shown_wayland): start it from a desktop session"
  [ "$(cat "$work/said")" = "$want" ] || { cat "$work/said" >&2; fail "not the one line ($*)"; }
  [ -z "$(ls -A "$work/cwd")" ] || fail "left behind: $(ls -A "$work/cwd")"
}
mkdir "$work/cwd"
expect_no_display unset unset -u DISPLAY -u WAYLAND_DISPLAY
expect_no_display "$nowhere" unset -u WAYLAND_DISPLAY DISPLAY="$nowhere"
expect_no_display "$nowhere" nosuch DISPLAY="$nowhere" WAYLAND_DISPLAY=nosuch XDG_RUNTIME_DIR="$work"

# Offscreen, by the user's choice: it runs (and says its MIDI output is off)
# until asked to end.
launch "$work/offscreen.out" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LADOTON_MIDI_OUT=none "$LADOTON_BIN"
wait_for_log "$work/offscreen.out" '^ladoton: MIDI output is off'
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { show_output; fail "offscreen: exit code $status after SIGTERM"; }

# X cannot be reached, Wayland can: the window is a Wayland toplevel.
command -v weston >/dev/null || { echo "weston is missing: the Wayland case is not run"; exit 0; }
runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket="ladoton-e2e-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --shell=desktop-shell.so \
  --no-config --idle-time=0 --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + 60))
until [ -S "$runtime/$socket" ]; do
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; fail "weston did not start"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "weston opened no socket within 60 s"
  sleep 0.05
done
launch "$work/wayland.out" env -u QT_QPA_PLATFORM DISPLAY="$nowhere" XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 LADOTON_MIDI_OUT="log:$work/midi.log" "$LADOTON_BIN"
wait_for_log "$work/wayland.out" 'xdg_toplevel@[0-9]*\.set_title("Ладотон")'
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { show_output; fail "under Wayland: exit code $status after SIGTERM"; }
echo "no display said in one line; Wayland taken when X cannot be reached"
