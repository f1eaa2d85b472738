/*
 * Converts a UTF-16 path from Windows to UTF-8 and turns every backslash into a forward slash.
 */
#include "platform/win32/files_path.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace platform::files {

std::string PathFromWide(std::wstring_view path) {
    std::string narrow = win32::WideToUtf8(path);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

}  // namespace platform::files
