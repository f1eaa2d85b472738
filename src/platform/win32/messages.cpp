// The window-message queue is the thread's real Win32 queue. Messages for the records' windows
// are handed to the frame loop; everything else (painting, other windows, the system's own
// traffic) is dispatched on the way, so the loop sees only what the Parts handle.
#include "platform/messages.h"

#include <deque>
#include <utility>

#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::messages {
namespace {

// Read at start-up, on the main thread: messages for no window are posted to its queue.
const DWORD g_mainThread = GetCurrentThreadId();

// Messages taken from the real queue while looking for one, in their order; main thread only.
std::deque<Message> g_taken;
std::function<void()> g_pump;

// The message for the frame loop that `native` is, if any.
bool ForLoop(const MSG& native, Message& out) {
    if (native.message == WM_QUIT) {
        out = Message{nullptr, WM_QUIT, native.wParam, 0};
        return true;
    }
    if (native.hwnd == nullptr) {
        out = Message{nullptr, native.message, native.wParam, native.lParam};
        return true;
    }
    Window* record = window::RecordOf(native.hwnd);
    return record != nullptr && window::ToMessage(record, native.hwnd, native.message,
                                                  native.wParam, native.lParam, true, out);
}

// Takes real messages until one is for the frame loop (kept in g_taken), dispatching the others;
// `all` goes on to the end of the real queue. True when g_taken holds a message.
bool Take(bool all) {
    MSG native{};
    while (PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE)) {
        Message message;
        if (ForLoop(native, message)) {
            g_taken.push_back(message);
            if (!all) break;
            continue;
        }
        TranslateMessage(&native);
        DispatchMessageW(&native);
    }
    return !g_taken.empty();
}

}  // namespace

void Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window == nullptr) {
        PostThreadMessageW(g_mainThread, message, wParam, lParam);
        return;
    }
    // A window gone (or going) takes no more messages; the system drops those it still had.
    HWND hwnd = window::HandleOf(window);
    if (hwnd != nullptr) PostMessageW(hwnd, message, wParam, lParam);
}

intptr_t Send(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return window::CallProcedure(window, message, wParam, lParam);
}

bool Peek(Message& out) {
    if (g_pump) g_pump();
    if (!Take(false)) return false;
    out = g_taken.front();
    g_taken.pop_front();
    return true;
}

bool Wait(uint32_t milliseconds) {
    if (g_pump) g_pump();
    if (Take(false)) return true;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD left = INFINITE;
        if (milliseconds != kWaitForever) {
            const ULONGLONG gone = GetTickCount64() - start;
            if (gone >= milliseconds) return false;
            left = static_cast<DWORD>(milliseconds - gone);
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (Take(false)) return true;
    }
}

bool InputWaiting() {
    if (g_pump) g_pump();
    Take(true);
    for (const Message& queued : g_taken) {
        switch (queued.message) {
            case WM_KEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_MOUSEMOVE:
            case WM_CLOSE:
            case WM_DESTROY:
            case WM_QUIT:
                return true;
            default:
                break;
        }
    }
    return false;
}

void PostQuit(int exitCode) {
    if (GetCurrentThreadId() == g_mainThread) {
        PostQuitMessage(exitCode);
    } else {
        PostThreadMessageW(g_mainThread, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
    }
}

intptr_t Dispatch(const Message& message) {
    return window::CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

void Clear() {
    g_taken.clear();
    MSG native{};
    while (PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_INPUT)) {
    }
}

void SetPump(std::function<void()> pump) {
    g_pump = std::move(pump);
}

void SetEventWait(void (* /*wait*/)(uint32_t milliseconds), void (* /*wake*/)()) {
    // The real queue is the window system's own wait: MsgWaitForMultipleObjectsEx wakes for
    // posts from any thread and for input alike, so there is nothing to install.
}

}  // namespace platform::messages
