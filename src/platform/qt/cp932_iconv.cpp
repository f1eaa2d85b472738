// CP932 text carried over from Windows, read through the C library's iconv.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/text_encoding.h"

namespace platform::text {

std::string Cp932ToUtf8(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // When the conversion cannot be opened, the bytes are returned unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char chunk[4096];
    while (inLeft > 0) {
        char* dst = chunk;
        size_t dstLeft = sizeof chunk;
        // Converts up to 4096 bytes of output per call. Whatever was produced is appended before
        // any error is handled.
        size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk, sizeof chunk - dstLeft);
        // An invalid or cut-short sequence becomes U+FFFD (EF BF BD), and one input byte is
        // skipped so conversion resumes just after it.
        if (rc == static_cast<size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace platform::text
