// The show's real windows: the full-screen window on the primary monitor with a mirror on every
// other one, and the preview's child inside the Control Panel's pane.
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {
namespace {

// The monitors' areas in physical pixels, the primary one first.
std::vector<RECT> MonitorAreas() {
    std::vector<RECT> areas;
    auto collect = [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        auto* list = reinterpret_cast<std::vector<RECT>*>(data);
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            list->insert(list->begin(), info.rcMonitor);
        } else {
            list->push_back(info.rcMonitor);
        }
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// Per-monitor pixels for the whole process: the manifest asks for them, and this call does on a
// system that reads no manifest setting (older Windows 10 builds take only the call).
void BecomeDpiAware() {
    static const bool done = [] {
        using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
        HMODULE user = GetModuleHandleW(L"user32.dll");
        FARPROC found =
            user != nullptr ? GetProcAddress(user, "SetProcessDpiAwarenessContext") : nullptr;
        if (found != nullptr) {
            auto set = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(found));
            set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        }
        return true;
    }();
    (void)done;
}

constexpr DWORD kShowStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kShowExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

}  // namespace

Window* CreateFullScreen(WindowProc proc, const char* title, FrameOptions options) {
    BecomeDpiAware();
    std::vector<RECT> areas = MonitorAreas();
    if (areas.empty()) return nullptr;
    const RECT& primary = areas.front();
    std::wstring name = win32::Utf8ToWide(title != nullptr ? title : "");
    HWND hwnd = NewNativeWindow(kShowExStyle, kShowStyle, primary, nullptr, name.c_str());
    if (hwnd == nullptr) return nullptr;
    auto record = std::make_unique<Window>(proc);
    record->hwnd = hwnd;
    for (size_t i = 1; i < areas.size(); ++i) {
        HWND mirror = NewNativeWindow(kShowExStyle, kShowStyle, areas[i], hwnd, name.c_str());
        if (mirror != nullptr) record->mirrors.push_back(mirror);
    }
    Window* window = Register(std::move(record));
    SetFrame(window, FrameFor(primary.right - primary.left, primary.bottom - primary.top, options));
    return window;
}

Window* CreateChild(WindowProc proc, unsigned long parentXid, int width, int height) {
    auto parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(parentXid));
    if (parent == nullptr || !::IsWindow(parent)) return nullptr;
    BecomeDpiAware();
    HWND hwnd = NewNativeWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                RECT{0, 0, width, height}, parent, L"");
    if (hwnd == nullptr) return nullptr;
    auto record = std::make_unique<Window>(proc);
    record->hwnd = hwnd;
    record->foreignParent = parent;  // help and the context menu go to it
    record->clientWidth = width;
    record->clientHeight = height;
    return Register(std::move(record));
}

void Show(Window* window) {
    HWND hwnd = HandleOf(window);
    if (hwnd == nullptr || window->messageOnly) return;
    for (HWND mirror : window->mirrors) ShowWindow(mirror, SW_SHOWNOACTIVATE);
    ShowWindow(hwnd, SW_SHOW);
    // The show takes the keyboard, so any key ends it.
    if (window->foreignParent == nullptr) SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
}

void Hide(Window* window) {
    HWND hwnd = HandleOf(window);
    if (hwnd == nullptr || window->messageOnly) return;
    ShowWindow(hwnd, SW_HIDE);
    for (HWND mirror : window->mirrors) ShowWindow(mirror, SW_HIDE);
}

Rect ClientScreenRect(Window* window) {
    HWND hwnd = HandleOf(window);
    if (hwnd == nullptr || window->messageOnly) return Rect{};
    if (window->foreignParent == nullptr)
        return Rect{0, 0, window->frame.width, window->frame.height};
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return Rect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void EnableInputMethod(bool enable) {
    // Only the show's own windows: those whose input the Parts read.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM on) -> BOOL {
            Window* record = RecordOf(hwnd);
            if (record == nullptr || record->messageOnly) return TRUE;
            ImmAssociateContextEx(hwnd, nullptr, on != 0 ? IACE_DEFAULT : 0);
            return TRUE;
        },
        enable ? 1 : 0);
}

}  // namespace platform::window
