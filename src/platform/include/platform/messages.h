// The window-message queue: input, activation changes and music completion notices all
// arrive here, and the frame loop takes them one at a time between frames.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

struct Window;

// A window procedure: handles one message and returns its result.
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

struct Message {
    Window* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Message numbers the window procedures handle.
enum : uint32_t {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ACTIVATEAPP = 0x001C,
    WM_HELP = 0x0053,
    WM_CONTEXTMENU = 0x007B,
    WM_KEYDOWN = 0x0100,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_RBUTTONDOWN = 0x0204,
    WM_MBUTTONDOWN = 0x0207,
    MM_MCINOTIFY = 0x03B9,
};

// wParam of WM_SIZE (its lParam: the new client width in the low 16 bits, the height above).
enum : uintptr_t {
    SIZE_RESTORED = 0,
};

// wParam of WM_SYSCOMMAND: the system commands the show window refuses.
enum : uintptr_t {
    SC_NEXTWINDOW = 0xF040,
    SC_PREVWINDOW = 0xF050,
    SC_SCREENSAVE = 0xF140,
};

// wParam of WM_KEYDOWN: virtual-key codes (letters and digits are their upper-case ASCII code).
enum : uintptr_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_APPS = 0x5D,
    VK_F1 = 0x70,
    VK_UNMAPPED = 0xFF,  // every key without a code of its own
};

namespace messages {

// Appends a message to the queue; safe from any thread. A message for a window that does not
// exist (any longer) is dropped, and a window's queued messages go when it is destroyed.
void Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Calls the window's procedure at once (main thread only); 0 when the window is gone.
intptr_t Send(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Lets the window system deliver its pending events (they become posted messages), then
// removes the oldest message into `out`. Returns false when the queue is empty.
bool Peek(Message& out);

// The longest wait of Wait: no end but a message.
constexpr uint32_t kWaitForever = 0xFFFFFFFF;

// Waits until a message is in the queue or the milliseconds have passed (kWaitForever: until a
// message comes), letting the window system deliver its events as they come: input becomes
// posted messages, a repaint is done by the window system itself. A post from any thread, a
// termination signal and window-system input all end the wait. Returns true when a message
// waits, false at the end of the time. Main thread only.
bool Wait(uint32_t milliseconds);

// Lets the window system deliver its pending events, then tells whether a message that ends a
// wait waits in the queue: a key, a button, a mouse move, a close or a quit. Nothing is removed.
bool InputWaiting();

// Posts WM_QUIT with the exit code as wParam.
void PostQuit(int exitCode);

// Hands a message to its window's procedure; messages for destroyed windows are dropped.
intptr_t Dispatch(const Message& message);

// Drops every queued message (tests start from an empty queue).
void Clear();

// The window system's event pump, run at the start of every Peek (empty: none).
void SetPump(std::function<void()> pump);

// The window system's own blocking wait, used by Wait once set: `wait` (main thread) delivers
// events as they come and returns after some were delivered, or once the milliseconds have
// passed (kWaitForever: no limit); `wake` (any thread) makes a running `wait` return at once, or
// the next one if none runs. Without it Wait blocks on the queue alone.
void SetEventWait(void (*wait)(uint32_t milliseconds), void (*wake)());

}  // namespace messages
}  // namespace platform
