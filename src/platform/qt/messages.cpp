/*
 * Keeps one process-wide message queue: Post appends under a lock and wakes any waiter, while
 * Peek, Wait and InputWaiting first run the installed pump so it can add messages, then read the
 * queue. Wait returns at once when something is queued. With a manual clock installed, it settles
 * a finite wait without blocking. Otherwise it blocks in real time, on the condition variable or
 * on the event wait set by SetEventWait, whose wake function Post calls. Send and Dispatch both
 * call the window's procedure directly; only Post goes through the queue.
 */
#include "platform/messages.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/qt/window_registry.h"
#include "platform/window.h"

namespace platform::messages {
namespace {
std::mutex g_lock;
std::condition_variable g_posted;
std::deque<Message> g_queue;
std::function<void()> g_pump;
// When set, BlockUntilPosted waits through this instead of the condition variable, so a post can
// end such a wait only through g_eventWake.
std::atomic<void (*)(uint32_t)> g_eventWait{nullptr};
std::atomic<void (*)()> g_eventWake{nullptr};

bool Queued() {
    std::lock_guard<std::mutex> hold(g_lock);
    return !g_queue.empty();
}

// Blocks until a message is queued or the milliseconds of real time have passed. Real time,
// not the show's tick: an endless wait also blocks on the manual clock, where only a post from
// another thread can end it.
bool BlockUntilPosted(uint32_t milliseconds) {
    using std::chrono::steady_clock;
    const steady_clock::time_point start = steady_clock::now();
    for (;;) {
        uint32_t left = kWaitForever;
        if (milliseconds != kWaitForever) {
            auto gone =
                std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start)
                    .count();
            if (gone >= milliseconds) return Queued();
            // Example: a 100 ms wait with 30 ms gone waits 70 more; the loop returns here after
            // each event wait or timed-out condition wait that found nothing queued, so the time
            // left shrinks each round.
            left = milliseconds - static_cast<uint32_t>(gone);
        }
        if (auto* wait = g_eventWait.load()) {
            wait(left);
            if (Queued()) return true;
            continue;
        }
        std::unique_lock<std::mutex> hold(g_lock);
        auto posted = [] { return !g_queue.empty(); };
        if (left == kWaitForever) {
            g_posted.wait(hold, posted);
            return true;
        }
        if (g_posted.wait_for(hold, std::chrono::milliseconds(left), posted)) return true;
    }
}
}  // namespace

void Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Asked under the queue's lock, so a window destroyed meanwhile has its messages forgotten.
        if (window != nullptr && !window::IsWindow(window)) return;
        g_queue.push_back(Message{window, message, wParam, lParam});
    }
    // Notified after the lock is released, so the woken waiter can take it at once.
    g_posted.notify_all();
    if (auto* wake = g_eventWake.load()) wake();
}

intptr_t Send(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return window::CallProcedure(window, message, wParam, lParam);
}

bool Peek(Message& out) {
    if (g_pump) g_pump();
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_queue.empty()) return false;
    out = g_queue.front();
    g_queue.pop_front();
    return true;
}

bool Wait(uint32_t milliseconds) {
    if (g_pump) g_pump();
    if (Queued()) return true;
    if (clock::ManualClock* manual = clock::InstalledManualClock()) {
        manual->waits.push_back(milliseconds);
        const uint32_t start = manual->now;
        if (manual->onWait) manual->onWait(*manual);
        if (Queued()) return true;
        if (milliseconds != kWaitForever) {
            // A finite wait ends with the clock at its deadline: from 1000, a 50 ms wait leaves
            // now at 1050, unless onWait already moved it further. An endless wait falls through
            // to real blocking.
            if (manual->now - start < milliseconds) manual->now = start + milliseconds;
            return false;
        }
    }
    // A zero wait only polls: with nothing queued it returns false without blocking.
    if (milliseconds == 0) return false;
    return BlockUntilPosted(milliseconds);
}

bool InputWaiting() {
    if (g_pump) g_pump();
    std::lock_guard<std::mutex> hold(g_lock);
    // Scans without removing anything, so the messages stay for Peek.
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
    Post(nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

intptr_t Dispatch(const Message& message) {
    return window::CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

void Clear() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_queue.clear();
}

void Forget(Window* window) {
    std::lock_guard<std::mutex> hold(g_lock);
    std::erase_if(g_queue, [window](const Message& queued) { return queued.window == window; });
}

void SetPump(std::function<void()> pump) {
    g_pump = std::move(pump);
}

void SetEventWait(void (*wait)(uint32_t milliseconds), void (*wake)()) {
    // The wake function is stored before the wait function, so a waiter that finds the wait
    // function can already be woken by Post.
    g_eventWake.store(wake);
    g_eventWait.store(wait);
}

}  // namespace platform::messages
