/*
 * Keeps the live window records in a map keyed by each record's own address, behind a mutex so
 * that any thread can ask whether a window lives. Register hands ownership to the map, and Destroy
 * sends WM_DESTROY, takes the record out, forgets its queued messages and only then frees it. Each
 * service checks IsWindow first, so a stale handle gets an empty or zero result. The cursor's
 * display count and position are kept here as plain values.
 */
#include "platform/window.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/qt/window_registry.h"

namespace platform::window {
namespace {
// The cursor counts as hidden while this is below zero: from 0, ShowCursor(false) makes -1 and
// reports hidden, and a second call makes -2 and reports nothing.
int g_cursorCount = 0;
Point g_cursorPos;
std::function<void(bool)> g_cursorHook;
std::function<void(const Message&)> g_defaultObserver;

// The live windows; a handle held after its window is gone finds nothing here.
std::unordered_map<const Window*, std::unique_ptr<Window>>& Records() {
    static std::unordered_map<const Window*, std::unique_ptr<Window>> records;
    return records;
}

// Lets messages::Post from any thread ask whether a window lives.
std::mutex& RecordsLock() {
    static std::mutex lock;
    return lock;
}

class MessageWindow final : public Window {
public:
    using Window::Window;
    void Show() override {}
    void Hide() override {}
    Rect ClientScreenRect() override { return Rect{}; }
    void Present(const QImage& /*back*/, const QRegion& /*changed*/) override {}
};
}  // namespace

Window* Register(std::unique_ptr<Window> record) {
    Window* window = record.get();
    std::lock_guard<std::mutex> hold(RecordsLock());
    Records().emplace(window, std::move(record));
    return window;
}

Window* NewRecord(WindowProc proc) {
    return Register(std::make_unique<MessageWindow>(proc));
}

Window* CreateMessageWindow(WindowProc proc) {
    return NewRecord(proc);
}

void Destroy(Window* window) {
    // The destroying flag keeps a WM_DESTROY handler that calls Destroy again from recursing.
    if (!IsWindow(window) || window->destroying) return;
    window->destroying = true;
    CallProcedure(window, WM_DESTROY, 0, 0);
    // The record leaves the map under the lock but is freed after it is released, so a destructor
    // that calls IsWindow does not block on the non-recursive mutex.
    std::unique_ptr<Window> record;
    {
        std::lock_guard<std::mutex> hold(RecordsLock());
        auto found = Records().find(window);
        record = std::move(found->second);
        Records().erase(found);
    }
    // Messages already queued for it go with it; later ones are refused by Post.
    messages::Forget(window);
    record.reset();  // frees the native side
}

bool IsWindow(Window* window) {
    if (window == nullptr) return false;
    std::lock_guard<std::mutex> hold(RecordsLock());
    return Records().contains(window);
}

intptr_t CallProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A dead window or one without a procedure answers 0.
    if (!IsWindow(window) || window->proc == nullptr) return 0;
    return window->proc(window, message, wParam, lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The default procedure handles nothing: it only reports the message to the observer and
    // answers 0.
    if (g_defaultObserver) g_defaultObserver(Message{window, message, wParam, lParam});
    return 0;
}

void SetDefWindowProcObserver(std::function<void(const Message&)> observer) {
    g_defaultObserver = std::move(observer);
}

}  // namespace platform::window

namespace platform::window {

void Show(Window* window) {
    if (IsWindow(window)) window->Show();
}

void Hide(Window* window) {
    if (IsWindow(window)) window->Hide();
}

Rect ClientScreenRect(Window* window) {
    return IsWindow(window) ? window->ClientScreenRect() : Rect{};
}

Rect ClientRect(Window* window) {
    if (!IsWindow(window)) return Rect{};
    // The size comes from the record, as set by SetClientSize, not from the native window.
    return Rect{0, 0, window->clientWidth, window->clientHeight};
}

void SetClientSize(Window* window, int width, int height) {
    if (!IsWindow(window)) return;
    window->clientWidth = width;
    window->clientHeight = height;
}

int ShowCursor(bool show) {
    bool wasHidden = g_cursorCount < 0;
    g_cursorCount += show ? 1 : -1;
    bool hidden = g_cursorCount < 0;
    // The hook hears only a crossing between shown and hidden.
    if (hidden != wasHidden && g_cursorHook) g_cursorHook(hidden);
    return g_cursorCount;
}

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
