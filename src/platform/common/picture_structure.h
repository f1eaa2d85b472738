// Whether a PNG, TIFF or WebP file is whole, judged by its structure: a reader given a file cut
// short would show what it got and leave the rest to whatever memory held.
#pragma once

#include <cstddef>

#include "platform/common/file_reader.h"

namespace platform::picture {

// True when the PNG's chunks, from the signature on, each fit in the file and the image end
// chunk (IEND) is reached. What follows IEND is not looked at.
bool PngWhole(const FileBytes& file, long long size);

// True when a TIFF's first directory fits in the file and so does every strip or tile of the
// picture it describes (libtiff would print its own complaints about a file cut short). A
// BigTIFF is left to libtiff.
bool TiffWhole(const FileBytes& file, long long size);

// True when the RIFF container's size fits in the file.
bool WebpWhole(const unsigned char* bytes, size_t size);

}  // namespace platform::picture
