#!/usr/bin/env python3
"""Gives a JPEG an EXIF block holding only the orientation tag: set_exif_orientation.py FILE N.

The block goes right after the start-of-image marker. The file must carry no EXIF block yet
(make it with ImageMagick's -strip).
"""
import struct
import sys

ORIENTATION_TAG = 0x0112
SHORT = 3


def exif_segment(orientation):
    # Big-endian TIFF header, one IFD at offset 8 with one entry, no next IFD.
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8)
    tiff += struct.pack(">H", 1)
    tiff += struct.pack(">HHIHH", ORIENTATION_TAG, SHORT, 1, orientation, 0)
    tiff += struct.pack(">I", 0)
    payload = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def main():
    path, orientation = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        sys.exit(f"{path}: not a JPEG file")
    if b"Exif\x00\x00" in data[:4096]:
        sys.exit(f"{path}: already has an EXIF block")
    with open(path, "wb") as f:
        f.write(data[:2] + exif_segment(orientation) + data[2:])


if __name__ == "__main__":
    main()
