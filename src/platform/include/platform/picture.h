// Pictures decoded from a file (BMP/DIB, JPEG, GIF, and PNG, WebP, TIFF, HEIC/HEIF and AVIF):
// their natural size and their drawing, scaled down smoothly, into a device context.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::picture {

struct Picture;

// The kinds of picture, each told from the file's content whatever its name.
enum class Format { kBmp, kJpeg, kGif, kPng, kWebp, kTiff, kHeif, kAvif };
inline constexpr Format kFormats[] = {Format::kBmp,  Format::kJpeg, Format::kGif,  Format::kPng,
                                      Format::kWebp, Format::kTiff, Format::kHeif, Format::kAvif};

// The file name extensions of a kind, without the dot, null-terminated ("jpg", "jpeg").
const char* const* Extensions(Format format);

// Whether files of PNG, WebP, TIFF, HEIC/HEIF and AVIF content are opened (true, the default);
// with false only BMP, JPEG and GIF content is.
void SetMoreKinds(bool more);

// A picture file opened for reading: only a regular file no larger than kMaxFileBytes.
struct File;

// Opens the file without ever waiting (a pipe, device, socket or folder is refused before it
// could block) and checks its size. nullptr when it cannot be opened, is no regular file, is
// empty, or is larger than kMaxFileBytes.
File* OpenFile(const std::string& path);

// The file's size in bytes.
long long FileSize(const File* file);

// Closes a file that was not handed to Open; nullptr is ignored.
void CloseFile(File* file);

// Takes the file and reads the picture's header; the pixels are read from the file when it is
// decoded, so its bytes are never held beside them. nullptr (the file closed) when it is not a
// readable picture of a kind shown (also one cut off before its end, a run-length bitmap whose
// runs are broken, or one that claims more pixels than kMaxDecodedBytes holds).
Picture* Open(File* file);

// The size of the upright picture in pixels (its orientation tag applied).
void NaturalSize(const Picture* picture, int& width, int& height);

// The date the photo was taken, from its EXIF (DateTimeOriginal, else DateTimeDigitized, else
// DateTime), read when the picture was opened. False, leaving the outputs alone, when the file
// tells no real date; the file's modification time never stands in for it.
bool DateTaken(const Picture* picture, int& year, int& month, int& day);

// Decodes the picture for drawing at width x height, in sRGB (an embedded colour profile is
// converted) and upright: a JPEG or WebP far larger than that is decoded straight at a reduced
// size, and a picture with transparency is laid over black. False, keeping nothing, when the data
// are corrupt, the decoded pixels would need more than kMaxDecodedBytes, or memory runs out. Pixels
// a bitmap leaves unset (run-length skips, colour indices past its table) are black.
bool Decode(Picture* picture, int width, int height);

// Draws the decoded picture into the context's device pixels (left, top)-(right, bottom),
// scaled smoothly; one decoded at exactly that size is copied pixel for pixel. False when it
// was not decoded or the context has no pixels.
bool Draw(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels);

// Makes, once, the softened copy of the decoded picture that DrawBackdrop draws: small,
// strongly blurred, and darkened so that no pixel is brighter than half the picture's mean
// brightness. False when the picture was not decoded.
bool MakeBackdrop(Picture* picture);

// Draws the softened copy over the context's device pixels (left, top)-(right, bottom),
// enlarged to cover them, centred and cut at their edges (made first when it was not yet).
// False when the picture was not decoded or the context has no pixels.
bool DrawBackdrop(Picture* picture, gdi::DeviceContext* dc, const Rect& pixels);

// Frees the picture and its bytes; nullptr is ignored.
void Release(Picture* picture);

// The size a picture of the natural size is decoded at (its placement in the drawing area).
using SizeForPicture =
    std::function<void(int naturalWidth, int naturalHeight, int& width, int& height)>;

// Reads, opens and decodes the file in the background, at the size the function gives, and
// with `backdrop` makes its softened copy (MakeBackdrop) too, so that a later TakePrefetched of
// the same path finds it ready. One at a time: a prefetch not yet taken is dropped. Called
// from the show's thread only; the workers belong to the run's platform::Runtime, and without
// one nothing is prefetched.
void Prefetch(const std::string& path, SizeForPicture sizeFor, bool backdrop = false);

// The picture prefetched from the path, decoded, when the file is still the one that was read
// (same size, time and inode); waits for a prefetch still running, but gives up as soon as
// input (a key, a button, a mouse move) or a close waits in the message queue, setting
// *gaveUp. nullptr otherwise (nothing is kept then, and the caller reads the file itself
// unless it gave up: the file's read may be stuck).
Picture* TakePrefetched(const std::string& path, bool* gaveUp = nullptr);

// The most memory the decoded pixels of one picture may take.
constexpr long long kMaxDecodedBytes = 256LL * 1024 * 1024;

// The largest picture file read: twice the largest uncompressed bitmap that decodes within
// kMaxDecodedBytes, far above any real photo.
constexpr long long kMaxFileBytes = 512LL * 1024 * 1024;

}  // namespace platform::picture
