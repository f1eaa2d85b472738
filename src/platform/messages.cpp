/*
 * Holds one process-wide queue of posted messages under a single mutex. Post appends from any
 * thread, and Peek removes the oldest after running the window system's pump. Dispatch and Send
 * hand a message to its window's procedure. The pump runs first, so events it turns into posts are
 * seen in the same call.
 */
#include "platform/messages.h"

#include <deque>
#include <mutex>

#include "platform/window.h"

namespace platform::messages {
namespace {
std::mutex g_lock;
std::deque<Message> g_queue;
std::function<void()> g_pump;
}  // namespace

void Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_queue.push_back(Message{window, message, wParam, lParam});
}

intptr_t Send(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return window::CallProcedure(window, message, wParam, lParam);
}

bool Peek(Message& out) {
    // The pump is called before the lock is taken because it posts, and Post takes the same
    // non-recursive mutex.
    if (g_pump) g_pump();
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_queue.empty()) return false;
    out = g_queue.front();
    g_queue.pop_front();
    return true;
}

bool InputWaiting() {
    if (g_pump) g_pump();
    std::lock_guard<std::mutex> hold(g_lock);
    // Scans from oldest to newest and answers at the first matching message, leaving the queue
    // untouched.
    for (const Message& queued : g_queue) {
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
    // Posted with no window, and the exit code rides in wParam: PostQuit(3) queues {nullptr,
    // WM_QUIT, 3, 0}.
    Post(nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

intptr_t Dispatch(const Message& message) {
    return window::CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

void Clear() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_queue.clear();
}

void SetPump(std::function<void()> pump) {
    g_pump = std::move(pump);
}

}  // namespace platform::messages
