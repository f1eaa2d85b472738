// Pictures decoded from a file's bytes (BMP/DIB, JPEG, GIF): their natural size and their
// drawing, scaled down smoothly, into a device context.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi.h"

namespace platform::picture {

struct Picture;

// Reads the whole file in one read of the size it has when opened. False when it cannot be
// opened, is a folder, or does not deliver exactly that many bytes.
bool ReadFileExactly(const std::string& path, std::string& bytes);

// Takes the bytes and reads the picture's header. nullptr when they are not a readable BMP,
// JPEG or GIF (also a JPEG cut off before its end).
Picture* Open(std::string bytes);

// The size of the upright picture in pixels (its orientation tag applied).
void NaturalSize(const Picture* picture, int& width, int& height);

// Decodes the picture for drawing at width x height: a JPEG far larger than that is decoded
// straight at a reduced size. False, keeping nothing, when the data are corrupt or the decoded
// pixels would need more than 256 MB.
bool Decode(Picture* picture, int width, int height);

// Draws the decoded picture into the context at (x, y), scaled smoothly to width x height.
// False when it was not decoded or the context has no pixels.
bool Draw(Picture* picture, gdi::DeviceContext* dc, int x, int y, int width, int height);

// Frees the picture and its bytes; nullptr is ignored.
void Release(Picture* picture);

// The size a picture of the natural size is decoded at (its placement in the drawing area).
using SizeForPicture =
    std::function<void(int naturalWidth, int naturalHeight, int& width, int& height)>;

// Reads, opens and decodes the file in the background, at the size the function gives, so that
// a later TakePrefetched of the same path finds it ready. One at a time: a prefetch not yet
// taken is dropped.
void Prefetch(const std::string& path, SizeForPicture sizeFor);

// The picture prefetched from the path, decoded, when the file is still the one that was read
// (same size, time and inode); waits for a prefetch still running. nullptr otherwise (nothing
// is kept then, and the caller reads the file itself).
Picture* TakePrefetched(const std::string& path);

// The most memory the decoded pixels of one picture may take.
constexpr long long kMaxDecodedBytes = 256LL * 1024 * 1024;

}  // namespace platform::picture
