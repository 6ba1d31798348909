#!/usr/bin/env python3
"""Writes the game's sound effects and its music loop to assets/sounds/.

Everything is synthesised here from sines, noise and envelopes, with a fixed
seed, so running the script twice gives the same bytes. Effects are 48 kHz
mono 16-bit PCM (the rate the game's mixer runs at); the music loop is 24 kHz
to keep it small. Pitch changes (the pickup tick rising as the box grows) are
done by the mixer at play time, not here.

    python3 tools/sounds/make_sounds.py
"""

import math
import os
import random
import struct
import wave

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
RATE = 48000
MUSIC_RATE = 24000


def write(name, samples, rate=RATE):
    path = os.path.join(ASSETS, "sounds", name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    # Effects are normalised to the same peak so the mixer's gains mean the
    # same for all of them.
    scale = 0.89 / peak
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767))) for s in samples)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(data)


def n_of(seconds, rate=RATE):
    return int(round(seconds * rate))


def env(t, attack, decay):
    """A click-free attack, then an exponential decay (decay: seconds to -60 dB)."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-6.9 * t / decay)


def tone(freq, seconds, attack=0.004, decay=0.3, harmonics=((1, 1.0),), rate=RATE, glide=0.0):
    out = []
    phase = 0.0
    for i in range(n_of(seconds, rate)):
        t = i / rate
        f = freq * (1 + glide * t / seconds)
        phase += 2 * math.pi * f / rate
        s = sum(a * math.sin(k * phase) for k, a in harmonics)
        out.append(s * env(t, attack, decay))
    return fade_tail(out, rate)


def fade_tail(samples, rate=RATE, seconds=0.01):
    n = min(len(samples), n_of(seconds, rate))
    for i in range(n):
        samples[len(samples) - 1 - i] *= i / n
    return samples


def mix(length, *parts):
    """parts: (offset seconds, samples, gain)."""
    out = [0.0] * n_of(length)
    for offset, samples, gain in parts:
        start = n_of(offset)
        for i, s in enumerate(samples):
            if start + i < len(out):
                out[start + i] += s * gain
    return out


def noise(seconds, rng, cutoff_start, cutoff_end, attack, decay):
    """White noise through a one-pole low-pass whose cut-off glides."""
    out = []
    y = 0.0
    n = n_of(seconds)
    for i in range(n):
        t = i / RATE
        cutoff = cutoff_start + (cutoff_end - cutoff_start) * i / n
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        y += alpha * (rng.uniform(-1, 1) - y)
        out.append(y * env(t, attack, decay))
    return fade_tail(out)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2))


def pickup_tick():
    # A short soft "tock": a sine with a quick downward glide.
    return tone(1320, 0.045, attack=0.002, decay=0.04, harmonics=SOFT, glide=-0.25)


def button_click():
    return tone(2200, 0.03, attack=0.001, decay=0.02, harmonics=((1, 1.0), (1.5, 0.4)))


def gate_open():
    # An upward arpeggio of bells: C5 E5 G5.
    notes = [523.25, 659.25, 783.99]
    return mix(0.9, *[(0.09 * i, tone(f, 0.6, decay=0.5, harmonics=BELL), 1.0) for i, f in enumerate(notes)])


def level_complete():
    # A bright fanfare: C5 E5 G5 then a held C6 with its fifth.
    notes = [523.25, 659.25, 783.99]
    parts = [(0.12 * i, tone(f, 0.4, decay=0.35, harmonics=BELL), 1.0) for i, f in enumerate(notes)]
    parts.append((0.38, tone(1046.5, 1.0, decay=0.9, harmonics=BELL), 1.0))
    parts.append((0.38, tone(1567.98, 1.0, decay=0.8, harmonics=SOFT), 0.4))
    return mix(1.5, *parts)


def bomb_throw(rng):
    # A whoosh: noise whose cut-off rises and falls, swelling in the middle.
    n = noise(0.4, rng, 600, 3200, attack=0.15, decay=0.6)
    return fade_tail(n, seconds=0.08)


def blast(rng):
    thump = tone(55, 0.7, attack=0.003, decay=0.6, harmonics=((1, 1.0), (2, 0.3)), glide=-0.5)
    crack = noise(0.9, rng, 5000, 300, attack=0.002, decay=0.8)
    return mix(0.95, (0, thump, 1.0), (0, crack, 0.8))


def ally_turned_red():
    # "uh-oh": two falling tones.
    return mix(0.45, (0, tone(740, 0.18, decay=0.25, harmonics=SOFT), 1.0),
               (0.17, tone(554, 0.26, decay=0.3, harmonics=SOFT, glide=-0.08), 1.0))


def level_failed():
    # A descending minor line that slides down at the end.
    notes = [(0.0, 523.25), (0.22, 466.16), (0.44, 392.0)]
    parts = [(o, tone(f, 0.3, decay=0.4, harmonics=SOFT), 1.0) for o, f in notes]
    parts.append((0.66, tone(311.13, 0.7, decay=0.8, harmonics=SOFT, glide=-0.2), 1.0))
    return mix(1.4, *parts)


def music_loop():
    """Eight bars at 96 bpm over I-vi-IV-V in C: a soft pad and a plucked line.

    Every note ends inside the loop, so the end joins the start without a click.
    """
    rate = MUSIC_RATE
    beat = 60 / 96
    bars = 8
    length = n_of(bars * 4 * beat, rate)
    out = [0.0] * length
    chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    melody = [0, 2, 1, 2, 0, 1, 2, 1]

    def add(start_s, samples, gain):
        start = n_of(start_s, rate)
        for i, s in enumerate(samples):
            out[(start + i) % length] += s * gain

    for bar in range(bars):
        chord = chords[bar % 4]
        start = bar * 4 * beat
        for f in chord:
            add(start, tone(f / 2, 4 * beat, attack=0.3, decay=6.0, harmonics=SOFT, rate=rate), 0.22)
        for step in range(8):
            f = chord[melody[(step + bar) % 8]] * (2 if step % 4 == 0 else 1)
            add(start + step * beat / 2, tone(f, beat, attack=0.005, decay=0.35, harmonics=BELL, rate=rate), 0.3)
    return out


def main():
    rng = random.Random(20261224)
    write("pickup_tick", pickup_tick())
    write("button_click", button_click())
    write("gate_open", gate_open())
    write("level_complete", level_complete())
    write("bomb_throw", bomb_throw(rng))
    write("blast", blast(rng))
    write("ally_turned_red", ally_turned_red())
    write("level_failed", level_failed())
    write("music_loop", music_loop(), MUSIC_RATE)


if __name__ == "__main__":
    main()
