// What a picture file's EXIF says beside its pixels: the date the photo was taken and the
// orientation, read with exiv2 from an open file.
#pragma once

#include <string>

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

// The calendar date at the start of an EXIF date text ("2024:05:03 10:11:12"); false for
// blanks, zeros, text or a day the month does not have.
bool ParseExifDate(const std::string& text, int& year, int& month, int& day);

}  // namespace platform::picture
