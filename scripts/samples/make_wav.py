#!/usr/bin/env python3
"""Writes a short tune as a mono 16-bit WAV file: make_wav.py OUT.wav TUNE RATE.

TUNE is "melody" (a soft organ line, the WAV sample) or "bells" (an arpeggio of bell tones, the
source of the MP3 sample). Each note has a short attack and an exponential decay, so the notes
do not click where they meet.
"""
import math
import struct
import sys
import wave

# (MIDI note, length in beats); 0 is a rest.
TUNES = {
    "melody": ([72, 76, 79, 84, 83, 79, 81, 77, 76, 72], [1, 1, 1, 2, 1, 1, 1, 1, 1, 3], 0.22,
               [(1, 1.0), (2, 0.35), (3, 0.15)], 3.0),
    "bells": ([67, 71, 74, 79, 74, 71, 69, 72, 76, 81, 76, 72], [1] * 11 + [4], 0.25,
              [(1, 1.0), (2.76, 0.4), (5.4, 0.2)], 6.0),
}
AMPLITUDE = 0.30 * 32767


def note_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def render(name, rate):
    notes, beats, beat_s, partials, decay = TUNES[name]
    total = sum(beats) * beat_s + 0.5
    samples = [0.0] * int(total * rate)
    start = 0.0
    for note, length in zip(notes, beats):
        begin = int(start * rate)
        ring = int((length * beat_s + 0.4) * rate)  # each note rings a little into the next
        hz = note_hz(note)
        for i in range(min(ring, len(samples) - begin)):
            t = i / rate
            envelope = min(1.0, t / 0.01) * math.exp(-decay * t)
            wave_value = sum(a * math.sin(2 * math.pi * hz * k * t) for k, a in partials)
            samples[begin + i] += envelope * wave_value
        start += length * beat_s
    peak = max(1e-9, max(abs(s) for s in samples))
    return [int(s / peak * AMPLITUDE) for s in samples]


def main():
    out, name, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
    frames = b"".join(struct.pack("<h", s) for s in render(name, rate))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
