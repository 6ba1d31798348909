#!/usr/bin/env python3
"""Turns a recording of SDL's disk audio driver into a WAV file, and tells
which of the game's cues it hears in it.

The game's audio device writes 48 kHz interleaved stereo 32-bit floats. To
record what a window run plays (music switched off, so only the cues remain):

    mkdir -p /tmp/d && echo '{"music": false}' > /tmp/d/settings.json
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/out.raw \\
        xvfb-run -a build/debug/app/leafgame --autoplay --quit-after-levels 1 --data-dir /tmp/d
    python3 tools/sounds/raw_to_wav.py /tmp/out.raw /tmp/out.wav --cues

--cues lists the moments each cue is heard, found by the notes only that cue
holds for long (the bells of a gate, the fanfare's high C and G, the failure's
falling line, the blast's low thump), and counts the short pickup ticks.
"""

import array
import math
import sys
import wave

RATE = 48000
WINDOW = RATE // 50  # 20 ms

# Held notes (Hz) that only that cue sounds for at least min_windows windows,
# and notes it never sounds (which tell it from a louder neighbour's leakage).
SIGNATURES = {
    "level_complete": ([1046.5, 1567.98], [], 10),
    "gate_open": ([523.25, 659.25, 783.99], [], 6),
    "level_failed": ([466.16, 392.0], [659.25, 783.99], 6),
    "blast": ([55.0], [], 8),
}


def goertzel(samples, freq):
    k = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / len(samples)


def cues(mono):
    windows = [mono[i:i + WINDOW] for i in range(0, len(mono) - WINDOW, WINDOW)]
    found = []
    for name, (freqs, absent, min_windows) in SIGNATURES.items():
        run = 0
        for w, samples in enumerate(windows):
            strong = all(goertzel(samples, f) > 0.006 for f in freqs)
            strong = strong and all(goertzel(samples, f) < 0.003 for f in absent)
            run = run + 1 if strong else 0
            if run == min_windows:
                found.append(((w - min_windows + 1) * WINDOW / RATE, name))
    ticks = 0
    quiet = True
    for samples in windows:
        loud = max((abs(s) for s in samples), default=0) > 0.05
        ticks += 1 if loud and quiet else 0
        quiet = not loud
    return sorted(found), ticks


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: raw_to_wav.py IN.raw OUT.wav [--cues]")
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
    print("%s: %.1f s" % (argv[2], len(floats) / 2 / RATE))
    if "--cues" in argv:
        found, ticks = cues(floats[::2])
        for t, name in found:
            print("  %7.2f s  %s" % (t, name))
        print("  %d separate sounds in all (most of them pickup ticks)" % ticks)


if __name__ == "__main__":
    main(sys.argv)
