// CP932 text carried over from Windows, read by Windows' own code-page tables.
#include "platform/win32/windows_api.h"

namespace platform::text {

// Converts in two passes through UTF-16, and each Windows call is made first without a buffer to
// learn the length, then again to fill a buffer of exactly that size.
std::string Cp932ToUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    const int wide = ::MultiByteToWideChar(932, 0, bytes.data(), length, nullptr, 0);
    // When code page 932 cannot convert the bytes (a length of 0 or less), they are returned
    // unchanged.
    if (wide <= 0) return std::string(bytes);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(932, 0, bytes.data(), length, text.data(), wide);
    const int narrow =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), narrow, nullptr, nullptr);
    return out;
}

}  // namespace platform::text
