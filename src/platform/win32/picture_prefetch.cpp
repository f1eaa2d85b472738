// What the shared prefetcher needs of Windows: a file's stamp.
#include "platform/common/prefetcher.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::picture {

FileStamp StampOf(const std::string& path) {
    // Opened for its attributes only: no read, no wait for a sharing writer.
    HANDLE handle = CreateFileW(win32::Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok) return {};
    auto wide = [](DWORD high, DWORD low) {
        return (static_cast<unsigned long long>(high) << 32) | low;
    };
    return FileStamp{true, info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                     static_cast<long long>(wide(info.nFileSizeHigh, info.nFileSizeLow)),
                     static_cast<long long>(wide(info.ftLastWriteTime.dwHighDateTime,
                                                 info.ftLastWriteTime.dwLowDateTime))};
}

}  // namespace platform::picture
