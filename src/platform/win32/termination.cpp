// Termination requests on Windows: the console's close and break events (on another thread) and
// the end of the session reach the program's handler on the main thread, through a
// message-only window whose messages every message loop dispatches, a dialog's modal loop too.
#include <atomic>

#include "platform/system.h"
#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::system {
namespace {

constexpr UINT kTerminate = WM_APP + 0x5D;
constexpr const wchar_t* kClassName = L"VelloraDXTermination";

std::atomic<bool> g_requested{false};
std::atomic<HWND> g_receiver{nullptr};
std::function<void()> g_handler;

LRESULT CALLBACK ReceiverProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kTerminate) return DefWindowProcW(hwnd, message, wParam, lParam);
    g_requested = false;  // the handler takes the request over
    if (g_handler) g_handler();
    return 0;
}

HWND MakeReceiver() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ReceiverProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            RequestTermination();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void RequestTermination() {
    g_requested = true;
    if (HWND receiver = g_receiver.load()) PostMessageW(receiver, kTerminate, 0, 0);
}

void SetTerminationHandler(std::function<void()> handler) {
    if (g_receiver.load() == nullptr) g_receiver = MakeReceiver();
    if (g_receiver.load() == nullptr) return;
    g_handler = std::move(handler);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool TakeTerminationRequest() {
    return g_requested.exchange(false);
}

}  // namespace platform::system
