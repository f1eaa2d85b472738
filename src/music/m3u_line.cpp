#include "music/m3u_line.h"

namespace {
constexpr int kEndOfListMark = 0x1A;
}  // namespace

int ReadPlayListLine(FILE* fp, char* lpszLine, size_t nSize) {
    size_t nLength = 0;
    bool bAny = false;  // a byte of this line was read (an empty last line counts as none)
    int c;
    while ((c = std::getc(fp)) != EOF && c != '\n') {
        if (c == kEndOfListMark) {
            // Left in the stream, so every later read stops at it as well.
            ungetc(c, fp);
            break;
        }
        bAny = true;
        if (nLength + 1 < nSize) lpszLine[nLength++] = static_cast<char>(c);
    }
    if (nSize > 0) lpszLine[nLength] = '\0';
    if (c != '\n' && !bAny) return 0;
    // The CR of CR LF, and the second one of CR CR LF.
    for (int nCut = 0; nCut < 2 && nLength > 0 && lpszLine[nLength - 1] == '\r'; ++nCut)
        lpszLine[--nLength] = '\0';
    return 1;
}
