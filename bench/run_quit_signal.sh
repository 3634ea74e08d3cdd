#!/usr/bin/env bash
# Time from a quit signal to the program's exit, on a private X display: the
# notes exercise plays ten notes with the longest pause into a wav: device,
# and SIGTERM comes in the pause after the first note. The figure includes
# closing the device (the render thread stopped, the WAV file's last frames
# written). Usage: bench/run_quit_signal.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-9}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<INNER
set -euo pipefail
source "$here/../tests/e2e/lib.sh"
tools="$here/../tests/e2e/tools"
work=\$(mktemp -d)
trap 'kill \$pid 2>/dev/null || true; rm -rf "\$work"' EXIT
times=()
for run in \$(seq $runs); do
  wav="\$work/\$run.wav"
  LADOTON_MIDI_OUT="wav:\$wav" launch "\$work/out.log" "\$LADOTON_BIN"
  main=\$(wait_for_sized_window 657 523)
  focus "\$main"
  click_in "\$main" 240 177
  xdotool key --delay 30 Up Up Up Up Up Up Up Up Up
  until [ "\$(python3 "\$tools/ink.py" "\$main" 567 167 20 20)" -ge 0 ]; do sleep 0.05; done
  click_in "\$main" 70 177
  xdotool key ctrl+a
  xdotool type 500
  click_in "\$main" 280 20
  until python3 "\$tools/wav_check.py" sound "\$wav"; do sleep 0.02; done
  start=\$(date +%s%N)
  kill -TERM "\$pid"
  wait "\$pid" || true
  end=\$(date +%s%N)
  pid=
  times+=(\$(((end - start) / 1000)))
done
printf '%s\n' "\${times[@]}" | sort -n | awk '{ a[NR] = \$1 } END {
  printf "SIGTERM to exit (wav: device, in a 5 s pause), median of %d: %.1f ms (min %.1f, max %.1f)\n",
         NR, a[int((NR + 1) / 2)] / 1000, a[1] / 1000, a[NR] / 1000 }'
INNER
bash "$here/../tests/e2e/run_under_xvfb.sh" "$script" "$build/ladoton"
