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

// A line of text carried over from Windows or written here: the line itself when it is valid
// UTF-8, else its CP932 reading in UTF-8. Files mix both (one Windows line in a UTF-8 file), so
// each line is decided on its own.
std::string LineToUtf8(std::string_view line);

// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Removes a byte-order mark from the start of the text; true when there was one.
bool SkipUtf8Bom(std::string_view& text);

// The text made safe for one line of a terminal: line ends, tabs and backslashes become \n, \r,
// \t and \\, other control bytes (C0, DEL, C1) and bytes that are not well-formed UTF-8 become
// \xNN; every other character, Japanese included, stays as it is.
std::string EscapeForLine(std::string_view bytes);

// The longest prefix of at most `maxBytes` bytes that does not end inside a UTF-8 character.
size_t Utf8CutLength(std::string_view text, size_t maxBytes);

}  // namespace platform::text
