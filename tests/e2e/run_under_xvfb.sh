#!/usr/bin/env bash
# Runs one end-to-end test script against the built program on a private
# Xvfb display. Usage: run_under_xvfb.sh TEST_SCRIPT LADOTON_BINARY
#
# A program that cannot reach the display at all says so ("could not connect
# to display"); that is the display's fault, not the program's, so the script
# then runs once more on a fresh server. Any other failure counts at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
script=$1
export LADOTON_BIN=$2
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
# The program keeps its answer history under the data folder and the
# choices made in its menu under the configuration folder: a test run has
# folders of its own, never the user's.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
xvfb_pid=
wm_pid=
with_wm=0
grep -qx '# e2e: window-manager' "$script" && with_wm=1
stop_server() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

# start_server: a new Xvfb on a display it chooses itself (-displayfd), so
# runs that start at the same time never share or fight over one; DISPLAY is
# set once the server answers. -noreset: by default the server resets when its
# last client leaves (our readiness probe, or a waiting xdotool), and a
# program connecting during that reset is refused.
start_server() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until --show "$work/xvfb.log" "Xvfb's display number" 60 xvfb_running test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display" | tr -d '[:space:]')"
  wait_until --show "$work/xvfb.log" "Xvfb on $DISPLAY to answer" 60 xvfb_running xdotool getmouselocation
  [ "$with_wm" = 1 ] && start_wm
  return 0
}

# xvfb_running COMMAND...: COMMAND succeeds (its output dropped); the test
# run ends at once when the server has ended.
xvfb_running() {
  ended "$xvfb_pid" && { cat "$work/xvfb.log" >&2; fail "Xvfb has ended"; }
  "$@" >/dev/null 2>&1
}

# start_wm: openbox on $DISPLAY with its own configuration home (nothing of
# the user's), ready once it announces itself as the window manager.
start_wm() {
  mkdir -p "$work/home"
  export LADOTON_WM_LOG="$work/wm.log"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home" openbox --sm-disable --debug >"$LADOTON_WM_LOG" 2>&1 &
  wm_pid=$!
  wait_until --show "$work/wm.log" "openbox to take the display" 60 openbox_manages
}
openbox_manages() {
  ended "$wm_pid" && { cat "$work/wm.log" >&2; fail "openbox did not start"; }
  grep -qi '^Name: *openbox' <(wmctrl -m 2>/dev/null)
}

for attempt in 1 2; do
  start_server
  status=0
  bash "$script" 2>"$work/stderr" || status=$?
  cat "$work/stderr" >&2
  [ "$status" = 0 ] && exit 0
  grep -q "could not connect to display" "$work/stderr" || exit "$status"
  echo "--- the display $DISPLAY could not be reached (attempt $attempt); server log:" >&2
  tail -n 20 "$work/xvfb.log" >&2
  kill -0 "$xvfb_pid" 2>/dev/null && echo "(the server was still running)" >&2
  stop_server
done
exit "$status"
