// How this back end decodes each kind of picture (platform/common/picture_kinds.h has the kinds,
// their extensions and signatures).
#pragma once

#include <cstddef>

#include "platform/common/picture_kinds.h"

namespace platform::picture {

enum class Decoder {
    kQt,    // Qt's readers (BMP, GIF, PNG; TIFF through Qt's image-format plugins)
    kJpeg,  // libjpeg-turbo, straight at a reduced size
    kWebp,  // libwebp, straight at a reduced size
    kHeif,  // libheif, which applies the file's own rotation and mirroring
};

struct FormatRow {
    Format format;
    Decoder decoder;
    const char* qtFormat;  // the reader Qt decodes it with
    bool reducedDecode;    // can be decoded straight at a reduced size
};

// The decoding of the kind whose signature the file's first bytes carry; nullptr for none.
const FormatRow* FormatOfContent(const unsigned char* head, size_t n);

const FormatRow& RowOf(Format format);

// Whether the kind is shown now (the more kinds only while they are switched on).
bool FormatShown(const FormatRow& row);

}  // namespace platform::picture
