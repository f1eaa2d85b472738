// What a picture file's EXIF says beside its pixels: the date the photo was taken and the
// orientation, read with exiv2 from an open file.
#pragma once

#include <string>

#include "platform/common/exif_date.h"

namespace platform::picture {

struct Metadata {
    int year = 0;  // the date taken; all three 0 when the file tells no real date
    int month = 0;
    int day = 0;
    int orientation = 0;  // EXIF orientation 1..8; 0 when absent or out of range
};

// Reads the EXIF of the file open on fd (size bytes long) by positioned reads, leaving the
// descriptor's own offset alone. The date is DateTimeOriginal, else DateTimeDigitized, else
// DateTime, whichever first holds a real date. Never throws: a file whose metadata cannot be
// read, of any kind, gives an empty Metadata.
Metadata ReadMetadata(int fd, long long size);

}  // namespace platform::picture
