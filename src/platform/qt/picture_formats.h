// The kinds of picture the show decodes: one row each, with the extensions the folder search
// takes, the signature that tells the kind from the file's first bytes, and the decoder.
#pragma once

#include <cstddef>

#include "platform/picture.h"

namespace platform::picture {

enum class Decoder {
    kQt,    // Qt's readers (BMP, GIF, PNG; TIFF through Qt's image-format plugins)
    kJpeg,  // libjpeg-turbo, straight at a reduced size
    kWebp,  // libwebp, straight at a reduced size
    kHeif,  // libheif, which applies the file's own rotation and mirroring
};

struct FormatRow {
    Format format;
    const char* name;           // in messages
    const char* extensions[4];  // without the dot, null-terminated
    bool (*signature)(const unsigned char* head, size_t n);
    Decoder decoder;
    const char* qtFormat;  // the reader Qt decodes it with
    bool reducedDecode;    // can be decoded straight at a reduced size
    bool more;             // one of the more kinds ([DISPLAY] MORE_KINDS)
};

// The kind whose signature the file's first bytes carry; nullptr for none.
const FormatRow* FormatOfContent(const unsigned char* head, size_t n);

const FormatRow& RowOf(Format format);

// Whether the kind is shown now (the more kinds only while they are switched on).
bool FormatShown(const FormatRow& row);

// The names of the kinds shown now, for the message about a file of another kind
// ("BMP、JPEG、GIF").
const char* ShownFormatNames();

}  // namespace platform::picture
