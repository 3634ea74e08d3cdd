#!/usr/bin/env python3
"""Writes a sung-like tone as a WAV file for paplay: tone.py OUT.wav NOTE MS
[RATE] [CHANNELS]. NOTE is a MIDI note number; the tone has harmonics 1-7
(amplitudes 1/k) and a 5 Hz vibrato of 20 cents, with 100 ms of silence
before and after it (16-bit, 48 kHz mono unless told otherwise)."""
import math
import struct
import sys
import wave


def main():
    out, note, ms = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    rate = int(sys.argv[4]) if len(sys.argv) > 4 else 48000
    channels = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    silence = [0] * int(rate * 0.1)
    norm = sum(1.0 / k for k in range(1, 8))
    phase, samples = 0.0, []
    for i in range(int(rate * ms / 1000)):
        t = i / rate
        pitch = note + 0.2 * math.sin(2 * math.pi * 5 * t)
        phase += 2 * math.pi * 440.0 * 2 ** ((pitch - 69) / 12) / rate
        v = sum(math.sin(k * phase) / k for k in range(1, 8)) / norm
        samples.append(int(0.5 * 32767 * v))
    frames = b"".join(struct.pack("<" + "h" * channels, *([s] * channels)) for s in silence + samples + silence)
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
