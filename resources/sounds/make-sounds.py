#!/usr/bin/env python3
"""Synthesises the frog's two alert sounds, ribbit.wav (an answer is finished) and croak.wav (the
AI is waiting). Both are built here from sine tones: a pulsed, gliding tone with a few soft
harmonics gives the frog's throaty chirp. Run it from any folder; it writes next to itself.
Deterministic: the same files come out every time."""

import math
import os
import struct
import wave

RATE = 22050  # samples per second; plenty for tones below 2 kHz


def syllable(duration, start_hz, end_hz, pulse_hz, harmonics):
    """One frog syllable: a tone gliding from start_hz to end_hz, chopped into soft pulses."""
    count = int(duration * RATE)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / RATE
        progress = t / duration
        freq = start_hz + (end_hz - start_hz) * progress
        phase += 2 * math.pi * freq / RATE
        tone = sum(weight * math.sin(k * phase) for k, weight in harmonics)
        # Raised-cosine pulses: the throat's quick flutter, smooth enough not to click.
        pulse = (0.5 - 0.5 * math.cos(2 * math.pi * pulse_hz * t)) ** 1.5
        # A short attack and a gentle fade keep each syllable round.
        attack = min(1.0, t / 0.012)
        fade = min(1.0, (duration - t) / 0.04)
        out.append(tone * pulse * attack * fade)
    return out


def silence(duration):
    return [0.0] * int(duration * RATE)


def write(name, samples, loudness):
    peak = max(abs(s) for s in samples) or 1.0
    frames = b"".join(
        struct.pack("<h", int(round(s / peak * loudness * 32767))) for s in samples)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


BRIGHT = [(1, 1.0), (2, 0.35), (3, 0.12)]
THROATY = [(1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1)]

# "Rib-bit": two quick rising chirps, the second a little higher, like a pleased frog.
ribbit = (syllable(0.13, 430, 560, 48, BRIGHT) + silence(0.05) +
          syllable(0.15, 520, 700, 54, BRIGHT) + silence(0.08))

# "Croak": one lower, longer call that falls a little at the end, asking for attention.
croak = (syllable(0.30, 210, 250, 34, THROATY) + silence(0.06) +
         syllable(0.22, 240, 190, 30, THROATY) + silence(0.08))

write("ribbit.wav", ribbit, 0.55)
write("croak.wav", croak, 0.6)
