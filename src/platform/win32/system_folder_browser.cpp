// The folder chooser: the shell's own folder dialog.
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/win32/files_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::system {
namespace {

// Releases a COM object when the scope ends.
template <typename T>
struct Held {
    T* object = nullptr;
    ~Held() {
        if (object != nullptr) object->Release();
    }
};

// The folder itself when it exists, else its nearest existing parent, else the home folder.
std::wstring ExistingStart(const std::string& start) {
    // Expands the home marker first, then tests the path and strips one trailing component per
    // pass until an existing directory is found: for "C:\Pics\gone\x", "C:\Pics\gone\x" is tested,
    // then "C:\Pics\gone", then "C:\Pics", and "C:\Pics" is returned if it exists.
    std::wstring folder = win32::Utf8ToWide(files::ExpandHome(start));
    while (!folder.empty()) {
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return folder;
        // Either separator ends a component, so paths that mix slashes and backslashes shrink the
        // same way; a remainder with no separator ends the search.
        size_t slash = folder.find_last_of(L"/\\");
        if (slash == std::wstring::npos) break;
        folder.resize(slash);
    }
    // The home folder is returned without checking that it exists.
    return win32::Utf8ToWide(files::ExpandHome("~"));
}

// Sets chosen only on success; any failure or a cancel returns false and leaves chosen as it was.
bool Browse(HWND owner, const std::wstring& prompt, const std::wstring& start,
            std::string& chosen) {
    Held<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.object))))
        return false;
    FILEOPENDIALOGOPTIONS options = 0;
    // Starts from the dialog's current options, so its default flags stay set alongside the three
    // added ones.
    dialog.object->GetOptions(&options);
    dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!prompt.empty()) dialog.object->SetTitle(prompt.c_str());
    Held<IShellItem> folder;
    // A start folder the shell cannot parse is skipped, and the dialog opens at its own default
    // location.
    if (!start.empty() && SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr,
                                                                IID_PPV_ARGS(&folder.object))))
        dialog.object->SetFolder(folder.object);
    if (FAILED(dialog.object->Show(owner))) return false;  // cancelled
    Held<IShellItem> result;
    if (FAILED(dialog.object->GetResult(&result.object))) return false;
    PWSTR path = nullptr;
    if (FAILED(result.object->GetDisplayName(SIGDN_FILESYSPATH, &path))) return false;
    chosen = files::PathFromWide(path);
    // GetDisplayName allocates the string with the COM task allocator, so it is freed only after
    // PathFromWide has copied it.
    CoTaskMemFree(path);
    return true;
}

}  // namespace

bool BrowseForFolder(Window* owner, const char* prompt, const std::string& start,
                     std::string& chosen) {
    // A failed call, such as another apartment mode already chosen on this thread, is not balanced
    // by CoUninitialize; S_FALSE counts as success and is balanced.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // A record the registry no longer holds gives an unowned dialog rather than a stale handle.
    HWND ownerWindow = owner != nullptr && window::IsWindow(owner) ? owner->hwnd : nullptr;
    bool taken = Browse(ownerWindow, win32::Utf8ToWide(prompt != nullptr ? prompt : ""),
                        ExistingStart(start), chosen);
    if (SUCCEEDED(com)) CoUninitialize();
    return taken;
}

}  // namespace platform::system
