#!/usr/bin/env python3
"""Turns a recording of SDL's disk audio driver into a WAV file.

The game's audio device writes 48 kHz interleaved stereo 32-bit floats. To
record what a window run plays:

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/out.raw \\
        xvfb-run -a build/debug/app/leafgame --autoplay --quit-after-levels 1
    python3 tools/sounds/raw_to_wav.py /tmp/out.raw /tmp/out.wav

With --report it also prints the loud moments (the cues over the music).
"""

import array
import math
import sys
import wave

RATE = 48000


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: raw_to_wav.py IN.raw OUT.wav [--report]")
    floats = array.array("f")
    with open(argv[1], "rb") as f:
        floats.frombytes(f.read())
    if sys.byteorder != "little":
        floats.byteswap()
    pcm = array.array("h", (int(max(-1.0, min(1.0, s)) * 32767) for s in floats))
    with wave.open(argv[2], "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    seconds = len(floats) / 2 / RATE
    print("%s: %.1f s" % (argv[2], seconds))
    if "--report" in argv:
        report(floats)


def report(floats):
    """Peak level per 50 ms window; prints windows well above the music's level."""
    window = RATE // 20
    peaks = []
    for start in range(0, len(floats) // 2, window):
        chunk = floats[2 * start:2 * (start + window):2]
        peaks.append(max((abs(s) for s in chunk), default=0.0))
    quiet = sorted(peaks)[len(peaks) // 2] if peaks else 0.0
    print("median window peak %.3f" % quiet)
    for i, p in enumerate(peaks):
        if p > max(0.05, quiet * 1.8) and (i == 0 or peaks[i - 1] <= max(0.05, quiet * 1.8)):
            print("  %7.2f s  peak %.2f (%.1f dB over the median)" % (i / 20, p, 20 * math.log10(p / max(quiet, 1e-6))))


if __name__ == "__main__":
    main(sys.argv)
