// System services on Windows: the executable's path, message boxes, links, the shell's folder
// browser and the trace on the debugger's output.
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/win32/files_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::system {

namespace {
// When non-empty, it wins over the path read at start.
std::string g_exeOverride;
std::function<int(const BoxRequest&)> g_answerer;
std::function<bool(const std::string&)> g_urlOpener;

// A length equal to the buffer means the path was cut off, so the buffer doubles (260, 520,
// 1040...) and the call repeats; zero means failure and gives an empty path.
std::string ReadOwnPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size())
            return files::PathFromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

// Read once as the process starts, as on the other systems: the settings stay where they were
// even when the file is replaced meanwhile.
const std::string g_startPath = ReadOwnPath();

// An owner that is no longer a window is dropped, and the box shows without one.
HWND OwnerOf(Window* owner) {
    return owner != nullptr && window::IsWindow(owner) ? owner->hwnd : nullptr;
}
}  // namespace

std::string ExecutablePath() {
    if (!g_exeOverride.empty()) return g_exeOverride;
    return g_startPath;
}

void OverrideExecutablePath(const std::string& path) {
    g_exeOverride = path;
}

int MessageBox(Window* owner, const char* text, const char* caption, BoxStyle style) {
    BoxRequest request{text ? text : "", caption ? caption : "", style};
    // An answerer set by SetMessageBoxAnswerer replaces the box entirely.
    if (g_answerer) return g_answerer(request);
    // Only OkCancelQuestion gets two buttons; every other style shows a single OK.
    const UINT type = style == BoxStyle::OkCancelQuestion ? MB_OKCANCEL | MB_ICONQUESTION : MB_OK;
    int answer = MessageBoxW(OwnerOf(owner), win32::Utf8ToWide(request.text).c_str(),
                             win32::Utf8ToWide(request.caption).c_str(), type | MB_SETFOREGROUND);
    // An Ok box always answers IDOK; otherwise anything but IDOK counts as IDCANCEL.
    if (style == BoxStyle::Ok) return IDOK;
    return answer == IDOK ? IDOK : IDCANCEL;
}

void SetMessageBoxAnswerer(std::function<int(const BoxRequest&)> answerer) {
    g_answerer = std::move(answerer);
}

bool OpenUrl(const char* url) {
    // A null url reaches the opener or the shell as an empty string.
    std::string target = url != nullptr ? url : "";
    if (g_urlOpener) return g_urlOpener(target);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", win32::Utf8ToWide(target).c_str(), nullptr,
                                     nullptr, SW_SHOWNORMAL);
    // Values above 32 mean a handler took it.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void SetUrlOpener(std::function<bool(const std::string& url)> opener) {
    g_urlOpener = std::move(opener);
}

bool OpenWindowSystem() {
    return true;
}

bool TraceEnabled() {
    // Read once; only the exact value "1" enables tracing, and later changes to the environment
    // are not seen.
    static const bool enabled = [] {
        const char* value = std::getenv("VELLORA_DX_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void DebugOutput(const char* text) {
    if (!TraceEnabled()) return;
    // The text goes to the debugger and to stderr, flushed so it shows at once.
    OutputDebugStringW(win32::Utf8ToWide(text ? text : "").c_str());
    std::fputs(text ? text : "", stderr);
    std::fflush(stderr);
}

}  // namespace platform::system
