#!/usr/bin/env python3
"""Checks a 16-bit stereo WAV file the program writes.

Usage: wav_check.py valid FILE   exits 0 when the header describes exactly the
                                 whole frames on disk (sizes, format); prints
                                 the seconds of sound from the first note's
                                 onset to the end (-1: no note)
       wav_check.py sound FILE   exits 0 once the frames on disk hold sound
                                 (a note has started), 1 while they are silent
"""
import array
import struct
import sys

LEVEL = 328  # 1 % of full scale


def header_problem(data):
    if len(data) < 44 or data[0:4] != b"RIFF" or data[8:16] != b"WAVEfmt " or data[36:40] != b"data":
        return "no RIFF/WAVE header"
    riff, = struct.unpack_from("<I", data, 4)
    fmt_size, pcm, channels, rate, byte_rate, align, bits = struct.unpack_from("<IHHIIHH", data, 16)
    size, = struct.unpack_from("<I", data, 40)
    if (fmt_size, pcm, channels, bits, align) != (16, 1, 2, 16, 4) or byte_rate != 4 * rate:
        return "not 16-bit stereo PCM"
    if riff != 36 + size:
        return "RIFF size %d for data size %d" % (riff, size)
    if size % 4:
        return "data size %d is not whole frames" % size
    if 44 + size != len(data):
        return "header says %d data bytes, the file holds %d" % (size, len(data) - 44)
    return None


def first_onset(data):
    """The index of the first loud frame, or -1."""
    body = data[44: len(data) - (len(data) - 44) % 4]
    samples = array.array("h")
    samples.frombytes(body)
    if sys.byteorder != "little":
        samples.byteswap()
    for i, s in enumerate(samples):
        if abs(s) >= LEVEL:
            return i // 2
    return -1


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    onset = first_onset(data)
    if mode == "sound":
        return 0 if onset >= 0 else 1
    problem = header_problem(data)
    if problem:
        print("%s: %s" % (path, problem))
        return 1
    rate, = struct.unpack_from("<I", data, 24)
    frames = (len(data) - 44) // 4
    print("%.3f" % ((frames - onset) / rate if onset >= 0 else -1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
