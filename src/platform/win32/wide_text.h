// UTF-8 on the Parts' side, UTF-16 on the Win32 side: the conversions at the boundary.
#pragma once

#include <string>

namespace platform {

// The UTF-16 of a UTF-8 text; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);

// The UTF-8 of a UTF-16 text; unpaired surrogates become U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace platform
