#!/usr/bin/env python3
"""Writes a tiny Standard MIDI File byte by byte: make_midi.py OUT.mid.

Format 0, one track: tempo, piano, a short tune, end of track.
"""
import struct
import sys

DIVISION = 480  # ticks per quarter note
TEMPO_US = 500000  # microseconds per quarter note (120 beats a minute)
PROGRAM = 0  # acoustic grand piano, present in every General MIDI sound set
CHANNEL = 0
VELOCITY = 90
# (MIDI note, length in quarter notes)
TUNE = [(64, 1), (67, 1), (72, 2), (71, 1), (67, 1), (69, 2),
        (65, 1), (69, 1), (72, 1), (76, 1), (74, 4)]


def varlen(value):
    """A delta time in the variable-length form: 7 bits a byte, high bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track_events():
    events = varlen(0) + b"\xff\x51\x03" + TEMPO_US.to_bytes(3, "big")
    events += varlen(0) + bytes([0xC0 | CHANNEL, PROGRAM])
    for note, quarters in TUNE:
        events += varlen(0) + bytes([0x90 | CHANNEL, note, VELOCITY])
        events += varlen(quarters * DIVISION) + bytes([0x80 | CHANNEL, note, 0])
    events += varlen(0) + b"\xff\x2f\x00"
    return events


def main():
    events = track_events()
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, DIVISION)
    track = b"MTrk" + struct.pack(">I", len(events)) + events
    with open(sys.argv[1], "wb") as f:
        f.write(header + track)


if __name__ == "__main__":
    main()
