#!/usr/bin/env bash
# Runs bench_voice with a private PulseAudio server and its null sink
# "ladoton_test" (as the sound tests start it), so that the sung answers are
# timed through the sink and its monitor.
# Usage: bench/run_voice.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/tools/sound.sh"
build=$(cd "${1:-build/release}" && pwd)
work=$(mktemp -d)
trap 'stop_pulse; rm -rf "$work"' EXIT
sound_environment
start_pulse
"$build/bench/bench_voice" --sink
