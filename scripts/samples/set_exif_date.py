#!/usr/bin/env python3
"""Gives a JPEG an EXIF block holding the date it was taken: set_exif_date.py FILE "YYYY:MM:DD HH:MM:SS".

The block (IFD0 pointing to an Exif IFD with DateTimeOriginal) goes right after the
start-of-image marker. The file must carry no EXIF block yet (make it with ImageMagick's -strip).
"""
import struct
import sys

EXIF_IFD_POINTER = 0x8769
DATE_TIME_ORIGINAL = 0x9003
ASCII, LONG = 2, 4


def exif_segment(date):
    text = date.encode("ascii") + b"\x00"  # 20 bytes with its terminating zero
    # Big-endian TIFF header; IFD0 at 8 with one entry (the Exif IFD's offset, 26); the Exif
    # IFD with one entry whose text follows it at 44.
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8)
    tiff += struct.pack(">H", 1) + struct.pack(">HHII", EXIF_IFD_POINTER, LONG, 1, 26)
    tiff += struct.pack(">I", 0)
    tiff += struct.pack(">H", 1) + struct.pack(">HHII", DATE_TIME_ORIGINAL, ASCII, len(text), 44)
    tiff += struct.pack(">I", 0) + text
    payload = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def main():
    path, date = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        sys.exit(f"{path}: not a JPEG file")
    if b"Exif\x00\x00" in data[:4096]:
        sys.exit(f"{path}: already has an EXIF block")
    with open(path, "wb") as f:
        f.write(data[:2] + exif_segment(date) + data[2:])


if __name__ == "__main__":
    main()
