#!/usr/bin/env python3
"""Writes the game's sound clips: small synthesized WAV files.

    python3 tools/datagen/gen_sounds.py          # rewrite assets/Audio/
    python3 tools/datagen/gen_sounds.py --check  # fail if assets/Audio/ is stale

Outputs (committed; the build never runs this script), 16-bit mono PCM:
    assets/Audio/Swiping.wav        the swipe across monsters (22050 Hz)
    assets/Audio/Click.wav          a button click (22050 Hz)
    assets/Audio/Hit_*.wav          the skills' hit sounds: slash, arrow, blast (22050 Hz)
    assets/Audio/Music/BGM_0N.wav   music loops of 16 beats that join seamlessly (11025 Hz)

Everything is drawn from one seeded random source, so a run writes the same bytes. Keep the whole
folder under 1 MB: add a clip as a function and an entry of CLIPS.
"""

import io
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "Audio")
SEED = 13
BUDGET = 1024 * 1024  # bytes, every clip together

EFFECT_RATE = 22050
MUSIC_RATE = 11025

# ---------------------------------------------------------------- helpers


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def square(phase, duty=0.5):
    return 1.0 if (phase % 1.0) < duty else -1.0


def triangle(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def envelope(t, length, attack=0.01, release=0.05):
    """0 at both ends, so notes never click and a loop joins cleanly."""
    if t < 0 or t >= length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return a * r


def normalize(samples, peak):
    top = max((abs(s) for s in samples), default=0.0)
    if top <= 0:
        return samples
    return [s * peak / top for s in samples]


def wav_bytes(samples, rate):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))
    return buf.getvalue()


# ---------------------------------------------------------------- clips


def swiping(rng):
    """A short whoosh: noise through a low-pass whose cut-off sweeps up, then fades."""
    length = 0.22
    n = int(length * EFFECT_RATE)
    out, low = [], 0.0
    for i in range(n):
        t = i / EFFECT_RATE
        cutoff = 400.0 + 5000.0 * (t / length)
        k = 1.0 - math.exp(-2.0 * math.pi * cutoff / EFFECT_RATE)
        low += k * (rng.uniform(-1.0, 1.0) - low)
        out.append(low * math.sin(math.pi * t / length) ** 1.5)
    return normalize(out, 0.6), EFFECT_RATE


def click(rng):
    """A bright tick: a quickly decaying 1.6 kHz tone with a breath of noise."""
    length = 0.05
    n = int(length * EFFECT_RATE)
    out = []
    for i in range(n):
        t = i / EFFECT_RATE
        decay = math.exp(-t * 90.0)
        tone = math.sin(2.0 * math.pi * 1600.0 * t) + 0.3 * math.sin(2.0 * math.pi * 3200.0 * t)
        out.append(decay * (tone + 0.15 * rng.uniform(-1.0, 1.0)) * envelope(t, length, 0.001, 0.005))
    return normalize(out, 0.5), EFFECT_RATE


def hit(low_hz, high_hz, length, noise, peak):
    """A skill's hit: a falling tone from high_hz to low_hz under a burst of noise."""

    def make(rng):
        n = int(length * EFFECT_RATE)
        out, phase = [], 0.0
        for i in range(n):
            t = i / EFFECT_RATE
            hz = high_hz + (low_hz - high_hz) * (t / length)
            phase += 2.0 * math.pi * hz / EFFECT_RATE
            body = math.sin(phase) * (1.0 - noise) + rng.uniform(-1.0, 1.0) * noise
            out.append(body * math.exp(-t * 6.0 / length) * envelope(t, length, 0.002, 0.02))
        return normalize(out, peak), EFFECT_RATE

    return make


# Chords as semitones from A4 of the root, four beats each.
MAJOR = [0, 4, 7]
MINOR = [0, 3, 7]


def music_loop(rng, key, tempo, progression, lead_duty):
    """16 beats: a triangle bass on each beat, square-wave arpeggios and a pentatonic melody."""
    beat = 60.0 / tempo
    beats = 16
    n = int(round(beats * beat * MUSIC_RATE))
    out = [0.0] * n
    pentatonic = [0, 2, 4, 7, 9, 12, 14, 16]

    def add_note(start, length, hz, volume, wave_fn):
        i0 = int(start * MUSIC_RATE)
        i1 = min(n, int((start + length) * MUSIC_RATE))
        for i in range(i0, i1):
            t = i / MUSIC_RATE - start
            out[i] += volume * wave_fn(hz * t) * envelope(t, length, 0.005, min(0.06, length / 3))

    for bar, (root, quality) in enumerate(progression):
        bar_start = bar * 4 * beat
        for b in range(4):
            # Bass: the root, an octave down every other beat.
            drop = -36 if b % 2 == 0 else -24
            add_note(bar_start + b * beat, beat * 0.9, note_hz(key + root + drop), 0.35, triangle)
            # Arpeggio: the chord in eighths.
            for e in range(2):
                tone = quality[(b * 2 + e) % 3]
                add_note(bar_start + (b + e / 2) * beat, beat * 0.45, note_hz(key + root + tone - 12), 0.12,
                         lambda p: square(p, 0.5))
        # Melody: a random walk on the scale, some notes held for two eighths.
        step = 0.0
        pos = rng.randrange(len(pentatonic))
        while step < 4.0:
            held = 1.0 if rng.random() < 0.3 else 0.5
            held = min(held, 4.0 - step)
            if rng.random() < 0.85:
                tone = pentatonic[pos]
                add_note(bar_start + step * beat, held * beat * 0.9, note_hz(key + tone), 0.2,
                         lambda p: square(p, lead_duty))
            pos = max(0, min(len(pentatonic) - 1, pos + rng.choice([-2, -1, -1, 1, 1, 2])))
            step += held
    return normalize(out, 0.5), MUSIC_RATE


def bgm_01(rng):
    return music_loop(rng, key=-9, tempo=150, progression=[(0, MAJOR), (7, MAJOR), (9, MINOR), (5, MAJOR)],
                      lead_duty=0.25)


def bgm_02(rng):
    return music_loop(rng, key=-7, tempo=132, progression=[(0, MINOR), (8, MAJOR), (3, MAJOR), (10, MAJOR)],
                      lead_duty=0.5)


def bgm_03(rng):
    return music_loop(rng, key=-4, tempo=160, progression=[(0, MAJOR), (5, MAJOR), (0, MAJOR), (7, MAJOR)],
                      lead_duty=0.125)


# Resource name (under assets/) and its maker, in the order they draw from the random source.
CLIPS = [
    ("Audio/Swiping", swiping),
    ("Audio/Click", click),
    ("Audio/Music/BGM_01", bgm_01),
    ("Audio/Music/BGM_02", bgm_02),
    ("Audio/Music/BGM_03", bgm_03),
    ("Audio/Hit_Slash", hit(300.0, 1800.0, 0.12, 0.55, 0.5)),
    ("Audio/Hit_Arrow", hit(600.0, 1200.0, 0.08, 0.3, 0.45)),
    ("Audio/Hit_Blast", hit(60.0, 240.0, 0.3, 0.7, 0.6)),
]


def build():
    rng = random.Random(SEED)
    files = {}
    for name, make in CLIPS:
        samples, rate = make(rng)
        files[os.path.join(ROOT, "assets", name + ".wav")] = wav_bytes(samples, rate)
    return files


def main():
    check = "--check" in sys.argv[1:]
    files = build()
    total = sum(len(b) for b in files.values())
    if total > BUDGET:
        print(f"gen_sounds: {total} bytes is over the {BUDGET}-byte budget", file=sys.stderr)
        return 1
    stale = []
    for path, data in files.items():
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if check and stale:
        print("gen_sounds: stale: " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"gen_sounds: {len(files)} clips, {total} bytes" + ("" if check else f", {len(stale)} written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
