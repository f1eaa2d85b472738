// Byte-text helpers shared inside the platform layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Converts CP932 (Shift-JIS as Windows writes it) to UTF-8; a byte sequence that is not
// CP932 becomes U+FFFD, so nothing else of the text is lost.
std::string Cp932ToUtf8(std::string_view bytes);

// The longest prefix of at most `maxBytes` bytes that does not end inside a UTF-8 character.
size_t Utf8CutLength(std::string_view text, size_t maxBytes);

}  // namespace platform::text
