# A press on the form's surface (or on a label lying on it) and a move drag
# the window; without a window manager the window follows the pointer itself.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_probe

drag() {  # drag FROM_X FROM_Y (form coordinates) by DX DY
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local sx=$((X + $1)) sy=$((Y + $2))
  xdotool mousemove --sync "$sx" "$sy" mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((sx + $3 * step / 5)) $((sy + $4 * step / 5))
  done
  xdotool mouseup 1
}
position() { eval "$(xdotool getwindowgeometry --shell "$id")"; echo "$X $Y"; }
at() { [ "$(position)" = "$1" ]; }
# settle EXPECTED: waits until the window stands at EXPECTED ("x y"); a slow
# program gets time to follow the pointer.
settle() { wait_until --now position "the window at $1" 60 at "$1"; }

read -r bx by <<<"$(position)"
drag 200 100 40 30          # the blue surface
settle "$((bx + 40)) $((by + 30))"
drag 150 190 -25 -10        # the status label on the surface
settle "$((bx + 15)) $((by + 20))"

# The button is a control of its own: no move. The probe logs a move as it
# makes it, so once it has handled the input after the release (probe_sync)
# the log holds any move of this drag, and the window stands where it ended.
lines=$(wc -l <"$log")
drag 70 35 30 30
probe_sync
tail -n +$((lines + 1)) "$log" | grep ' moved ' >&2 && fail "a press on the button moved the window (logged)"
[ "$(position)" = "$((bx + 15)) $((by + 20))" ] || fail "a press on the button moved the window to $(position)"
echo "window dragged by its surface and its label, not by its button"
