# Helpers for the MIDI end-to-end tests (sourced after lib.sh): a private JACK
# server with the dummy driver (no sound card needed) and the midi-peer
# program, a keyboard ($peer_name:out) and a listener ($peer_name-listen:in).

peer_bin="$(dirname "$LADOTON_BIN")/midi-peer"
jack_pid=
# A loaded machine (the sanitizer build, other jobs) must not get a client
# thrown out for being slow: the server waits long for each one (-t). Nor
# may it lose notes: the server goes on without a client that has not
# finished its cycle, and the MIDI of that cycle is gone (an xrun: on a busy
# machine about one run in ten of a test lost its note). The server and its
# clients take real-time priority (-R) where the system allows it, which
# makes that rare; elsewhere they run as before. (Waiting for every client
# instead, -S, loses nothing, but a client that is killed then stops the
# server for good.)
peer_pid=

# stop_process PID [SECONDS]: asks it to end, and makes it after ten (or
# SECONDS) seconds.
stop_process() {
  local p=$1
  kill "$p" 2>/dev/null || return 0
  wait_until --give-up "process $p to end" "${2:-10}" ended "$p" || kill -9 "$p" 2>/dev/null || true
  wait "$p" 2>/dev/null || true
}

# Ends the trainer, the peer and the server (its clients first, so it has
# nobody to wait for), and removes the work folder.
stop_midi_world() {
  exec 7>&- 2>/dev/null || true
  [ -n "${pid:-}" ] && stop_process "$pid"
  [ -n "$peer_pid" ] && stop_process "$peer_pid"
  [ -n "$jack_pid" ] && stop_process "$jack_pid"
  [ -n "${work:-}" ] && rm -rf "$work"
  return 0
}

# start_jack: the server under a name of its own, so a desktop's own server
# never meets the tests; root may not reserve the sound card.
#
# JACK keeps a table of eight server names for the whole machine. A server
# that ends normally leaves it; one that is killed (a test timeout) leaves
# its row behind, and only a server of the same name takes that row back.
# So the names come from a small fixed set: the first one free is ours, a
# dead row of it is taken back, and the table never fills with rows of
# names nobody uses again. A name whose server is running belongs to
# another checkout testing at the same time: we take the next one.
jack_names="ladoton-e2e-1 ladoton-e2e-2 ladoton-e2e-3 ladoton-e2e-4"
start_jack() {
  work=${work:-$(mktemp -d)}
  trap stop_midi_world EXIT
  export JACK_NO_AUDIO_RESERVATION=1
  # A run of this build that was killed cannot have stopped its server:
  # that one is ours to end, or its name stays taken.
  local pidfile="${TMPDIR:-/tmp}/ladoton-e2e-$(cksum <<<"$LADOTON_BIN" | cut -d' ' -f1).jackd.pid" old name
  old=$(cat "$pidfile" 2>/dev/null || true)
  if [ -n "$old" ] && [ -r "/proc/$old/cmdline" ] \
    && tr '\0' ' ' <"/proc/$old/cmdline" | grep -q "^jackd -n ladoton-e2e-"; then
    stop_process "$old" 2
  fi
  for name in $jack_names; do
    export JACK_DEFAULT_SERVER=$name
    jackd -n "$name" -R -t 10000 -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    echo "$jack_pid" >"$pidfile"
    wait_until --show "$work/jackd.log" "jackd to answer" 60 jack_answers_or_ended
    ended "$jack_pid" || return 0
    grep -q "server already active" "$work/jackd.log" && ! grep -q "Too many servers" "$work/jackd.log" && continue
    cat "$work/jackd.log" >&2
    grep -q "Too many servers" "$work/jackd.log" \
      && echo "JACK's table of server names is full of servers that were killed. With no jackd running, remove /dev/shm/jack-shm-registry." >&2
    fail "jackd did not start"
  done
  fail "jackd did not start: every test server name ($jack_names) is in use"
}
# jack_answers_or_ended: the server lists its ports, or it has ended.
jack_answers_or_ended() {
  ended "$jack_pid" || jack_lsp >/dev/null 2>&1
}

# start_peer NAME: the peer reads commands from file descriptor 7 ("peer
# CMD") and writes what it hears to $peer_out.
start_peer() {
  peer_name=$1
  peer_out="$work/peer.out"
  mkfifo "$work/peer.in"
  "$peer_bin" "$peer_name" <"$work/peer.in" >"$peer_out" 2>&1 &
  peer_pid=$!
  exec 7>"$work/peer.in"
  wait_for_peer '^ready$'
}

peer() { echo "$*" >&7; }

# wait_for_peer PATTERN: until the peer has printed a matching line.
wait_for_peer() {
  wait_until --show "$peer_out" "'$1' from midi-peer" 60 peer_said "$1"
}
# peer_said PATTERN: a line of the peer matches (and it has not ended).
peer_said() {
  grep -q -- "$1" "$peer_out" && return 0
  ended "$peer_pid" && { cat "$peer_out" >&2; fail "midi-peer ended"; }
  return 1
}

# start_trainer_on_jack [ENV=VALUE...]: the trainer with its MIDI input on
# the peer's keyboard and device 0 writing to $midi; waits for its window
# ($main) and for the connection.
start_trainer_on_jack() {
  midi="$work/midi.log"
  : >"$midi"
  launch "$work/out.log" env LADOTON_MIDI_IN="port:$peer_name:out" LADOTON_MIDI_OUT="log:$midi" "$@" "$LADOTON_BIN"
  main=$(wait_for_sized_window 657 523)
  peer wait-connected
  wait_for_peer '^connected$'
}
