/*
 * Checks an EXIF date text and splits it into year, month and day, rejecting dates the calendar
 * does not have.
 */
#include "platform/common/exif_date.h"

#include <cctype>

namespace platform::picture {
namespace {

bool TwoDigits(const std::string& text, size_t at, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

int DaysIn(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool ParseExifDate(const std::string& text, int& year, int& month, int& day) {
    // "YYYY:MM:DD", then the end of the text or what follows the date (the time).
    if (text.size() < 10 || text[4] != ':' || text[7] != ':') return false;
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return false;
    int century = 0;
    int years = 0;
    int m = 0;
    int d = 0;
    if (!TwoDigits(text, 0, century) || !TwoDigits(text, 2, years) || !TwoDigits(text, 5, m) ||
        !TwoDigits(text, 8, d))
        return false;
    int y = century * 100 + years;
    // "0000:00:00" fails here on the year, and "2023:02:29" fails on the day, since DaysIn gives
    // 28.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return false;
    // The outputs are written only on success, so a caller's values survive a failed parse.
    year = y;
    month = m;
    day = d;
    return true;
}

}  // namespace platform::picture
