// The test helpers that differ between systems, on Windows: CP932 through Windows' own tables,
// the environment through _putenv_s. Child processes are the end-to-end scripts' business here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace vxtest {

std::string ToCp932(const std::string& utf8) {
    const int length = static_cast<int>(utf8.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), wide);
    const int narrow = WideCharToMultiByte(932, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    BOOL lossy = FALSE;
    WideCharToMultiByte(932, 0, text.data(), wide, out.data(), narrow, nullptr, &lossy);
    if (lossy) ADD_FAILURE() << "no CP932 form of " << utf8;
    return out;
}

void ScopedEnv::Set(const char* value) {
    _putenv_s(name_, value != nullptr ? value : "");
}

}  // namespace vxtest
