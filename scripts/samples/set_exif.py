#!/usr/bin/env python3
"""Gives a JPEG an EXIF block of one tag, as a camera writes it:

  set_exif.py FILE orientation N            the orientation tag (1..8), in IFD0
  set_exif.py FILE date "YYYY:MM:DD HH:MM:SS"  DateTimeOriginal, in the Exif IFD

The block goes right after the start-of-image marker. The file must carry no EXIF block yet
(make it with ImageMagick's -strip).
"""
import struct
import sys

ORIENTATION = 0x0112
EXIF_IFD_POINTER = 0x8769
DATE_TIME_ORIGINAL = 0x9003
ASCII, SHORT, LONG = 2, 3, 4


def ifd(entries, next_ifd=0):
    return struct.pack(">H", len(entries)) + b"".join(entries) + struct.pack(">I", next_ifd)


def tiff_block(kind, value):
    # Big-endian TIFF header with IFD0 at offset 8.
    header = b"MM\x00\x2a" + struct.pack(">I", 8)
    if kind == "orientation":
        return header + ifd([struct.pack(">HHIHH", ORIENTATION, SHORT, 1, int(value), 0)])
    # IFD0 (18 bytes) points to the Exif IFD at 26, whose one entry's text follows it at 44.
    text = value.encode("ascii") + b"\x00"
    return (header + ifd([struct.pack(">HHII", EXIF_IFD_POINTER, LONG, 1, 26)]) +
            ifd([struct.pack(">HHII", DATE_TIME_ORIGINAL, ASCII, len(text), 44)]) + text)


def main():
    path, kind, value = sys.argv[1], sys.argv[2], sys.argv[3]
    if kind not in ("orientation", "date"):
        sys.exit(f"unknown tag {kind}: orientation or date")
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        sys.exit(f"{path}: not a JPEG file")
    if b"Exif\x00\x00" in data[:4096]:
        sys.exit(f"{path}: already has an EXIF block")
    payload = b"Exif\x00\x00" + tiff_block(kind, value)
    segment = b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload
    with open(path, "wb") as f:
        f.write(data[:2] + segment + data[2:])


if __name__ == "__main__":
    main()
