#include <cstring>
#include <string>

#include "dialogs/config_dialog.h"
#include "platform/system.h"

int BrowseFolder(HWND hWnd, char* lpszPath, const char* lpszPrompt) {
    std::string chosen;
    if (!platform::system::BrowseForFolder(hWnd, lpszPrompt, lpszPath, chosen)) return 0;
    // A folder whose path does not fit the buffer cannot be kept: as good as cancelled.
    if (chosen.size() >= static_cast<size_t>(MAX_PATH_BUFFER)) return 0;
    std::memcpy(lpszPath, chosen.c_str(), chosen.size() + 1);
    return 1;
}
