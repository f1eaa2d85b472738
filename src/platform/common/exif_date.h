// The date an EXIF date text tells, as every back end's metadata reader gives it.
#pragma once

#include <string>

namespace platform::picture {

// The calendar date at the start of an EXIF date text ("2024:05:03 10:11:12"); false for
// blanks, zeros, text or a day the month does not have.
bool ParseExifDate(const std::string& text, int& year, int& month, int& day);

}  // namespace platform::picture
