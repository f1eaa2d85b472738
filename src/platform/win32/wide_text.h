// UTF-8 text of the Parts and UTF-16 text of the wide Win32 calls, converted at the boundary.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The UTF-16 form of UTF-8 text (a malformed sequence becomes U+FFFD).
std::wstring Utf8ToWide(std::string_view text);

// The UTF-8 form of UTF-16 text (an unpaired surrogate becomes U+FFFD).
std::string WideToUtf8(std::wstring_view text);

// A path handed back to the Parts: UTF-8 with `/` between its parts.
std::string PathFromWide(std::wstring_view path);

}  // namespace platform
