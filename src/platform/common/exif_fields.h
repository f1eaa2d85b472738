// The few EXIF fields the show reads, from the TIFF structure an EXIF block holds: for a back end
// whose own metadata reader does not reach them.
#pragma once

#include <cstddef>

namespace platform::picture {

struct ExifFields {
    int orientation = 0;  // 1..8; 0 when absent or out of range
    int year = 0;         // the date taken; all three 0 when no real date is told
    int month = 0;
    int day = 0;
};

// Reads the orientation and the date taken (DateTimeOriginal, else DateTimeDigitized, else
// DateTime) from the TIFF structure at `tiff` ("II*\0" or "MM\0*" first). Every offset is checked
// against `size`; what does not fit is left out.
ExifFields ReadExifFields(const unsigned char* tiff, size_t size);

}  // namespace platform::picture
