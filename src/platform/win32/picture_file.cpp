// Opening a picture file on Windows: a regular file on a disk only, its size judged first.
#include <new>

#include "platform/system.h"
#include "platform/win32/picture_record.h"
#include "platform/win32/wide_text.h"

namespace platform::picture {

void Refuse(const std::string& path, const std::string& why) {
    system::ReportSkippedPicture("画像を飛ばします: " + path + " (" + why + ")");
}

namespace {

// A device path (\\.\, \\?\GLOBALROOT, a console or pipe name) is never opened: opening some
// of them waits for the other end.
bool DevicePath(const std::wstring& path) {
    return path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0 ||
           path.rfind(L"\\\\?\\GLOBALROOT", 0) == 0;
}

}  // namespace

File* OpenFile(const std::string& path) {
    const std::wstring wide = win32::Utf8ToWide(path);
    const DWORD attributes = wide.empty() || DevicePath(wide) ? INVALID_FILE_ATTRIBUTES
                                                              : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        Refuse(path, attributes == INVALID_FILE_ATTRIBUTES ? "開けません"
                                                           : "通常のファイルではありません");
        return nullptr;
    }
    // Shared for writing too: the show holding a picture never stops its owner saving it.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Refuse(path, "開けません");
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // What was opened is checked again by its handle: the name may have changed meanwhile.
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK &&
                      GetFileInformationByHandle(handle, &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const long long size =
        disk ? static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                      info.nFileSizeLow)
             : 0;
    if (!disk || size <= 0 || size > kMaxFileBytes) {
        CloseHandle(handle);
        Refuse(path, !disk ? "通常のファイルではありません"
                     : size > kMaxFileBytes
                         ? "大きすぎます (" + std::to_string(kMaxFileBytes >> 20) + " MB まで)"
                         : std::string("空のファイルです"));
        return nullptr;
    }
    auto* file = new (std::nothrow) File();
    if (file == nullptr) {
        CloseHandle(handle);
        Refuse(path, "メモリが足りません");
        return nullptr;
    }
    file->handle = handle;
    file->size = size;
    file->path = path;
    return file;
}

long long FileSize(const File* file) {
    return file->size;
}

void CloseFile(File* file) {
    delete file;
}

}  // namespace platform::picture
