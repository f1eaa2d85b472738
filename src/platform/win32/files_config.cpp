// Where the user's settings live when they cannot lie beside the program.
#include <string>

#include "platform/files.h"
#include "platform/win32/files_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::files {

std::string UserConfigFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData != nullptr && appData[0] != L'\0') return PathFromWide(appData) + "/Vellora-DX";
    return ExpandHome("~") + "/AppData/Roaming/Vellora-DX";
}

bool CanWriteIn(const std::string& folder) {
    // A file really made: the folder's attributes do not say whether this user may write there.
    std::wstring probe =
        win32::Utf8ToWide(folder + "/.vellora-dx-write-" + std::to_string(GetCurrentProcessId()));
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
}

}  // namespace platform::files
