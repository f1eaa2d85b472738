#include "catalogue/file_match.h"

#include <cstring>

namespace {
unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
}  // namespace

int CompareNoCase(const char* lpszLeft, const char* lpszRight) {
    const auto* p = reinterpret_cast<const unsigned char*>(lpszLeft);
    const auto* q = reinterpret_cast<const unsigned char*>(lpszRight);
    for (;; ++p, ++q) {
        int nDiff = FoldAsciiCase(*p) - FoldAsciiCase(*q);
        if (nDiff != 0 || *p == '\0') return nDiff;
    }
}

int IsMatchFile(const char* lpszName, int bDirectory, const char* lpszExt) {
    if (bDirectory) return 0;
    if (std::strcmp(lpszName, ".") == 0 || std::strcmp(lpszName, "..") == 0) return 0;
    // The name holds no separator (it is one directory entry), so its last dot starts the
    // extension; UTF-8 continuation bytes never equal '.', so no character is split.
    const char* lpszDot = std::strrchr(lpszName, '.');
    if (lpszDot == nullptr || lpszDot[1] == '\0') return 0;
    return CompareNoCase(lpszDot + 1, lpszExt) == 0 ? 1 : 0;
}
