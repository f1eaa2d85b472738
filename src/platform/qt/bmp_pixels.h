// Bitmaps decoded here rather than by Qt, whose reader would leave pixels undefined or
// inexact: run-length bitmaps (the pixels their codes skip), OS/2 bitmaps with a short colour
// table, and bit-field pixels (5- and 6-bit channels). Undefined pixels and colour indices past
// the table are black, so the same file always shows the same picture.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <cstddef>

namespace platform::picture {

// True when the header (the file's first bytes) describes a run-length bitmap (RLE8 or RLE4).
bool IsRunLengthBmp(const unsigned char* head, size_t n);

// Decodes a run-length bitmap from the open file into a 32-bit image on black: pixels that
// delta, end-of-line and end-of-bitmap codes skip stay black, as do indices past the colour
// table. False when the header or the runs are broken or cut short, or the image would need
// more than maxBytes.
bool DecodeRunLengthBmp(int fd, off_t size, long long maxBytes, QImage& out);

// True when the header (the file's first bytes) describes 16-bit pixels, or 32-bit ones in bit
// fields of other than 8 bits a channel.
bool IsBitFieldBmp(const unsigned char* head, size_t n);

// Decodes such a bitmap into a 32-bit image, each channel spread over 0-255 by repeating its
// bits (a 5-bit 31 is 255); with an alpha mask the image has that alpha. False when the header
// is broken, the rows are cut short or the image would need more than maxBytes.
bool DecodeBitFieldBmp(int fd, off_t size, long long maxBytes, QImage& out);

// True when the header is an OS/2 (12-byte) one of 1, 4 or 8 bits a pixel.
bool IsCoreColourTableBmp(const unsigned char* head, size_t n);

// Decodes such a bitmap from its pixels at the offset the file header gives, with the colour
// entries that lie between the header and that offset; indices past them are black. False
// when the header is broken, the rows are cut short or the image would need more than maxBytes.
bool DecodeCoreColourTableBmp(int fd, off_t size, long long maxBytes, QImage& out);

// The first bytes of a file that tell whether it is a bitmap decoded here.
constexpr size_t kOwnBmpHeadBytes = 72;

// True when the header describes a bitmap of any kind decoded here.
bool IsOwnBmp(const unsigned char* head, size_t n);

// Decodes a bitmap of a kind decoded here, as its decoder above does.
bool DecodeOwnBmp(int fd, off_t size, long long maxBytes, QImage& out);

// Gives an indexed image a full colour table, black past the colours the file gave.
void BlackenMissingColours(QImage& image);

}  // namespace platform::picture
