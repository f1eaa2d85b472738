// Bitmap pixels that the decoder would leave undefined: the pixels that run-length codes skip
// and colour indices past the colour table. Both are black, so the same file always shows the
// same picture.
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

// Gives an indexed image a full colour table, black past the colours the file gave.
void BlackenMissingColours(QImage& image);

}  // namespace platform::picture
