// The kinds of picture the show reads: one row each, with the extensions the folder search takes
// and the signature that tells the kind from the file's first bytes. Which decoder reads a kind
// is each back end's own choice.
#pragma once

#include <cstddef>

#include "platform/picture.h"

namespace platform::picture {

struct KindRow {
    Format format;
    const char* name;           // in messages
    const char* extensions[4];  // without the dot, null-terminated
    bool (*signature)(const unsigned char* head, size_t n);
    bool more;  // one of the more kinds ([DISPLAY] MORE_KINDS)
};

// The kind whose signature the file's first bytes carry; nullptr for none.
const KindRow* KindOfContent(const unsigned char* head, size_t n);

const KindRow& KindOf(Format format);

// Whether the kind is shown now (the more kinds only while they are switched on).
bool KindShown(const KindRow& row);

// The names of the kinds shown now, for the message about a file of another kind
// ("BMP、JPEG、GIF").
const char* ShownKindNames();

}  // namespace platform::picture
