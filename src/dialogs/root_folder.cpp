#include "dialogs/root_folder.h"

#include <cstring>
#include <string>

#include "core/vinfo.h"

namespace {
// The ideographic space in UTF-8. Its first byte only ever starts a character, so the three
// bytes in a row can be nothing else.
constexpr char kIdeographicSpace[] = "\xE3\x80\x80";

// The folder part (up to and including the last '/') and the file name (the rest without its
// extension) of a path.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = rest.rfind('.');
    name = dot == std::string::npos ? rest : rest.substr(0, dot);
}
}  // namespace

void RemoveBlanks(char* lpszText) {
    if (lpszText == nullptr) return;
    size_t nLength = std::strlen(lpszText);
    std::string result;
    result.reserve(nLength);
    for (size_t i = 0; i < nLength; ++i) {
        if (lpszText[i] == ' ') continue;
        if (std::strncmp(lpszText + i, kIdeographicSpace, 3) == 0) {
            i += 2;
            continue;
        }
        result.push_back(lpszText[i]);
    }
    std::memcpy(lpszText, result.c_str(), result.size() + 1);
}

int IsRootFolder(const char* lpszPath) {
    char szScratch[MAX_PATH_BUFFER] = {};
    if (lpszPath != nullptr) std::strncpy(szScratch, lpszPath, MAX_PATH_BUFFER - 1);
    RemoveBlanks(szScratch);
    std::string folder;
    std::string name;
    SplitPath(szScratch, folder, name);
    if (folder.empty()) return 1;
    return folder == "/" && name.empty() ? 1 : 0;
}
