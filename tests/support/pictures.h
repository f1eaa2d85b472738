// Picture fixtures made in the test: solid-colour files in the formats real folders hold, and
// pixel checks of surfaces that save what they saw when they fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace platform::display {
struct Surface;
}

namespace vxtest {

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// JPEG and BMP written by Qt; GIF by our own small encoder. Each a solid colour.
std::string SolidJpeg(int width, int height, Colour colour, int quality = 90);
std::string SolidBmp(int width, int height, Colour colour);
// A GIF: `frames` frames (the first in the colour, later ones in its inverse). Interlaced, its
// lower half is in the inverse colour.
std::string SolidGif(int width, int height, Colour colour, bool interlaced = false, int frames = 1);
// A GIF header and image descriptor claiming the size, with one tiny row of data.
std::string GifClaimingSize(int width, int height);

// Hand-written BMP variants.
enum class BmpKind { Core24, Palette8, V4Bits32, V5Bits32, Rle8, TopDown24 };
std::string SolidBmpVariant(BmpKind kind, int width, int height, Colour colour);

// A progressive JPEG (Qt) and a JPEG with an orientation tag (EXIF orientation 1..8).
std::string ProgressiveJpeg(int width, int height, Colour colour);
// A JPEG of width x height as stored: its left half in `left`, right half in `right`, with the
// orientation tag set.
std::string OrientedJpeg(int width, int height, Colour left, Colour right, int orientation);

// EXIF fields to write into a picture; a null text leaves the field out.
struct ExifFields {
    const char* dateTimeOriginal = nullptr;   // Exif.Photo.DateTimeOriginal
    const char* dateTimeDigitized = nullptr;  // Exif.Photo.DateTimeDigitized
    const char* dateTime = nullptr;           // Exif.Image.DateTime
    int orientation = 0;                      // Exif.Image.Orientation; 0 leaves it out
};

// The EXIF block (starting "Exif\0\0", little-endian TIFF) holding the fields, written here
// byte by byte so the tests do not depend on the reader's library to make their files.
std::string ExifBlock(const ExifFields& fields);

// The JPEG with the EXIF block in an APP1 segment right after its start marker.
std::string WithExif(const std::string& jpeg, const ExifFields& fields);

// The JPEG with another small JPEG (a thumbnail, with its own end marker) carried in an
// application segment right after the start marker, as cameras store their previews.
std::string WithEmbeddedThumbnail(const std::string& jpeg, const std::string& thumbnail);

// Compares the surface with black everywhere but the rectangle (x, y, width, height) in the
// colour, channel tolerance `tolerance`; on a difference saves both images under the temporary
// folder and returns a message naming them (empty when alike).
std::string CompareSolidPlacement(platform::display::Surface* surface, int x, int y, int width,
                                  int height, Colour colour, int tolerance,
                                  const std::string& name);

// A rectangle of one colour in an expected screen.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Colour colour;
};

// Compares the surface with `background` overlaid by the boxes, later boxes on top, channel
// tolerance `tolerance`; on a difference saves both images under the temporary folder and
// returns a message naming them (empty when alike).
std::string CompareLayout(platform::display::Surface* surface, Colour background,
                          const std::vector<Box>& boxes, int tolerance, const std::string& name);

// Saves the two images as <name>-actual.png and <name>-expected.png under the temporary
// folder's vx-pixel-failures; returns a message naming them.
std::string SaveFailureImages(const QImage& actual, const QImage& expected,
                              const std::string& name);

}  // namespace vxtest
