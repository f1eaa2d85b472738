// The record behind a platform::Window on Windows: the real window and what the show sees of it.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32/windows_api.h"

namespace platform {

namespace display {
struct KeptFrame;
}

struct Window {
    explicit Window(WindowProc procedure) : proc(procedure) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowProc proc = nullptr;
    HWND hwnd = nullptr;           // the real window (a message-only one where nothing shows)
    HWND foreignParent = nullptr;  // the Control Panel's window a preview lives in
    std::vector<HWND> mirrors;     // the full-screen show's windows on the other monitors
    bool messageOnly = false;      // a message-only window: nothing shows, nothing is drawn
    bool destroying = false;       // WM_DESTROY is under way
    int clientWidth = 0;           // the client size the show sees
    int clientHeight = 0;
    window::Frame frame;  // the full-screen show's logical frame; the classic one else
    // The frame the display last presented here, which WM_PAINT shows again.
    std::shared_ptr<display::KeptFrame> presented;
};

namespace window {
// The record of a real window, or nullptr for one not made here.
Window* RecordOf(HWND hwnd);
}  // namespace window

namespace display {
// Paints what the display last presented in the window (or black) onto the window's DC: the
// window's WM_PAINT, for the window itself or one of its mirrors.
void PaintPresented(Window* window, HWND target, HDC dc);
}  // namespace display

}  // namespace platform
