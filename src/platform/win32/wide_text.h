// UTF-8 (the Parts' text) to and from UTF-16 (the wide Win32 calls), at the back end's boundary.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Invalid UTF-8 becomes U+FFFD, as Windows converts it.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace platform::win32
