/*
 * Keeps every window record in one registry for the whole process and lets a back end plug in the
 * native side through the record's callbacks. NewRecord adds a record and returns a pointer that
 * stays valid, since records are never erased. Destroy only marks a record dead, so IsWindow,
 * which every entry point checks first, turns later calls on it into no-ops. Show, Hide,
 * ClientScreenRect and ClientRect defer to the hooks a back end attached. The cursor's display
 * count and position are kept here in process memory.
 */
#include "platform/window.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/window_registry.h"

namespace platform::window {
namespace {
// Display count of the cursor: 0 at start, so shown; it reads as hidden while below 0.
int g_cursorCount = 0;
Point g_cursorPos;
std::function<void(bool)> g_cursorHook;
std::function<void(const Message&)> g_defaultObserver;

// Function-local static, so the vector exists at first use; entries are never removed, so a
// record's address stays stable.
std::vector<std::unique_ptr<Window>>& Records() {
    static std::vector<std::unique_ptr<Window>> records;
    return records;
}
}  // namespace

Window* NewRecord(WindowProc proc) {
    Records().push_back(std::make_unique<Window>());
    Window* window = Records().back().get();
    window->proc = proc;
    return window;
}

Window* CreateMessageWindow(WindowProc proc) {
    return NewRecord(proc);
}

// WM_DESTROY reaches the procedure while the record is still alive, because CallProcedure refuses
// dead records; releaseNative is moved out and cleared before it runs, so it runs at most once.
void Destroy(Window* window) {
    if (!IsWindow(window)) return;
    CallProcedure(window, WM_DESTROY, 0, 0);
    window->alive = false;
    if (window->releaseNative) {
        auto release = std::move(window->releaseNative);
        window->releaseNative = nullptr;
        release();
    }
}

// Linear scan: false for null, for any pointer NewRecord did not return, and for a destroyed
// record.
bool IsWindow(Window* window) {
    if (window == nullptr) return false;
    for (const auto& record : Records()) {
        if (record.get() == window) return record->alive;
    }
    return false;
}

intptr_t CallProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!IsWindow(window) || window->proc == nullptr) return 0;
    return window->proc(window, message, wParam, lParam);
}

// Only reports the message to the observer, if one is set; every message gets 0.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (g_defaultObserver) g_defaultObserver(Message{window, message, wParam, lParam});
    return 0;
}

void SetDefWindowProcObserver(std::function<void(const Message&)> observer) {
    g_defaultObserver = std::move(observer);
}

}  // namespace platform::window

namespace platform::window {

void Show(Window* window) {
    if (IsWindow(window) && window->show) window->show();
}

void Hide(Window* window) {
    if (IsWindow(window) && window->hide) window->hide();
}

Rect ClientScreenRect(Window* window) {
    if (IsWindow(window) && window->clientScreenRect) return window->clientScreenRect();
    return Rect{};
}

// Starts from the stored size; a clientSize hook may overwrite it with the native window's own.
Rect ClientRect(Window* window) {
    if (!IsWindow(window)) return Rect{};
    int width = window->clientWidth;
    int height = window->clientHeight;
    if (window->clientSize) window->clientSize(width, height);
    return Rect{0, 0, width, height};
}

// Clearing the hook makes the stored size win over any size the native window reports.
void SetClientSize(Window* window, int width, int height) {
    if (!IsWindow(window)) return;
    window->clientWidth = width;
    window->clientHeight = height;
    window->clientSize = nullptr;
}

// The hook fires only when the count crosses zero: from 0, hide gives -1 and hook(true); from -1,
// show gives 0 and hook(false); from 0, show gives 1 and no call.
int ShowCursor(bool show) {
    bool wasHidden = g_cursorCount < 0;
    g_cursorCount += show ? 1 : -1;
    bool hidden = g_cursorCount < 0;
    if (hidden != wasHidden && g_cursorHook) g_cursorHook(hidden);
    return g_cursorCount;
}

// Returns the last SetCursorPos value (0, 0 before any), not a position asked of the system.
Point GetCursorPos() {
    return g_cursorPos;
}

void SetCursorPos(int x, int y) {
    g_cursorPos = Point{x, y};
}

void EnableInputMethod(bool /*enable*/) {}

unsigned long ForeignParent(Window* window) {
    return IsWindow(window) ? window->foreignParent : 0;
}

void SetCursorHiddenHook(std::function<void(bool hidden)> hook) {
    g_cursorHook = std::move(hook);
}

}  // namespace platform::window
