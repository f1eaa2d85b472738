// The window records: which live, the real windows that lead to them, and the calls of their
// procedures.
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {
namespace {

// The record owns each Window under its own address, and every HWND, main or mirror, leads back to
// it; the one mutex guards both maps.
struct Registry {
    std::mutex lock;  // Post asks from any thread whether a window lives
    std::unordered_map<const Window*, std::unique_ptr<Window>> records;
    std::unordered_map<HWND, Window*> handles;  // each record's window and its mirrors
};

Registry& Records() {
    // Built on first use; a function-local static is initialized once even with several threads.
    static Registry registry;
    return registry;
}

std::function<void(const Message&)> g_defaultObserver;

}  // namespace

// The mirrors must already be in the record, or RecordOf will not find them.
Window* Register(std::unique_ptr<Window> record) {
    Registry& registry = Records();
    Window* window = record.get();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.handles[window->hwnd] = window;
    for (HWND mirror : window->mirrors) registry.handles[mirror] = window;
    registry.records.emplace(window, std::move(record));
    return window;
}

// Runs from each window's WM_NCDESTROY. A mirror's handle only drops its own entry, but the main
// handle also moves the record out so that it lives until this call returns.
void Released(HWND hwnd) {
    Registry& registry = Records();
    std::unique_ptr<Window> record;
    {
        std::lock_guard<std::mutex> hold(registry.lock);
        auto found = registry.handles.find(hwnd);
        if (found == registry.handles.end()) return;
        Window* window = found->second;
        registry.handles.erase(found);
        // For a mirror the record stays registered and owned by the map.
        if (window->hwnd != hwnd) return;
        auto owned = registry.records.find(window);
        record = std::move(owned->second);
        registry.records.erase(owned);
    }
    // The mirrors go with the window they show (the system may end it without Destroy).
    for (HWND mirror : record->mirrors) DestroyWindow(mirror);
}

Window* RecordOf(HWND hwnd) {
    Registry& registry = Records();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.handles.find(hwnd);
    return found != registry.handles.end() ? found->second : nullptr;
}

HWND HandleOf(Window* window) {
    Registry& registry = Records();
    std::lock_guard<std::mutex> hold(registry.lock);
    // A freed record is only compared by address, never read.
    return registry.records.contains(window) ? window->hwnd : nullptr;
}

Window* CreateMessageWindow(WindowProc proc) {
    HWND hwnd = NewNativeWindow(0, 0, RECT{}, HWND_MESSAGE, L"");
    if (hwnd == nullptr) return nullptr;
    auto record = std::make_unique<Window>(proc);
    record->hwnd = hwnd;
    record->messageOnly = true;
    return Register(std::move(record));
}

void Destroy(Window* window) {
    // The destroying flag turns a second call into a no-op while the first is still under way.
    if (!IsWindow(window) || window->destroying) return;
    window->destroying = true;
    // WM_DESTROY reaches the procedure from the real window's end; WM_NCDESTROY frees the record.
    DestroyWindow(window->hwnd);
}

bool IsWindow(Window* window) {
    if (window == nullptr) return false;
    Registry& registry = Records();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.records.contains(window);
}

intptr_t CallProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The procedure runs outside the lock, so it may itself call back into the registry.
    if (!IsWindow(window) || window->proc == nullptr) return 0;
    return window->proc(window, message, wParam, lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The observer sees every call, even for windows already gone.
    if (g_defaultObserver) g_defaultObserver(Message{window, message, wParam, lParam});
    // Message-only records answer 0 instead of the system's default.
    if (!IsWindow(window) || window->messageOnly) return 0;
    return DefWindowProcW(window->hwnd, message, wParam, lParam);
}

void SetDefWindowProcObserver(std::function<void(const Message&)> observer) {
    g_defaultObserver = std::move(observer);
}

}  // namespace platform::window
