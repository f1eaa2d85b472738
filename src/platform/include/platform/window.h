// Windows of the show: a record per window with its procedure; the native (X11) side of a
// window is attached by the display back end.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace platform {

namespace window {

// A window with a procedure and no native surface; used where only messages matter.
Window* CreateMessageWindow(WindowProc proc);

// How the full-screen show draws: at the screen's own pixels in full colour (else the classic
// 640 x 480 frame at 16 bits, scaled up), and on a screen wider than 4:3 with a logical frame
// of the screen's aspect (else 640 x 480 with bars).
struct FrameOptions {
    bool sharp = true;
    bool wide = true;
};

// The logical frame of a full-screen window: the client size the show sees, and how many
// device pixels a logical pixel takes. The classic frame is this default.
struct Frame {
    int width = 640;
    int height = 480;
    PixelRatio ratio;
    bool fullColour = false;  // 32-bit pixels; else 16-bit (RGB565)
    // The screen's size in device pixels for a sharp frame (0 for the classic one): the wide
    // frame's device pixels overhang it by less than a logical column.
    int screenWidth = 0;
    int screenHeight = 0;
};

// The frame for a screen (or a daemon's window) of the size in device pixels: sharp, a ratio
// of min(W / 640, H / 480), or H / 480 with the wide frame of ceil(480 * W / H) x 480 when
// the screen is wider than 4:3; the classic frame otherwise.
Frame FrameFor(int screenWidth, int screenHeight, FrameOptions options);

// The frame a window draws in (the classic frame for one made without), and a test's way to
// give a message-only window one; SetFrame also sets the client size to the frame's.
Frame FrameOf(Window* window);
void SetFrame(Window* window, const Frame& frame);

// The borderless full-screen window of the show, on the primary screen with a window on every
// other monitor showing the same frame scaled to it. Its client area is the logical frame of
// the primary screen for the options. nullptr when no display can be reached.
Window* CreateFullScreen(WindowProc proc, const char* title, FrameOptions options);

// A child window filling (0, 0, width, height) of another program's X11 window. nullptr when
// no display can be reached or the parent id is 0.
Window* CreateChild(WindowProc proc, unsigned long parentXid, int width, int height);

// The client area in the window's own coordinates: (0, 0, width, height).
Rect ClientRect(Window* window);

// Fixes the client size a window reports (a message-only window has none until given one).
void SetClientSize(Window* window, int width, int height);

// Sends WM_DESTROY to the procedure, then marks the window gone (later messages are dropped).
// Destroying a window twice does nothing the second time.
void Destroy(Window* window);

// True while the window exists (created and not yet destroyed).
bool IsWindow(Window* window);

// Calls the window's procedure; returns 0 for a missing or destroyed window.
intptr_t CallProcedure(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What the window system does with a message a window procedure passed on: nothing is left for
// it to do here, so it returns 0.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Tests: called with every message that reaches DefWindowProc (empty: none).
void SetDefWindowProcObserver(std::function<void(const Message&)> observer);

// Shows or hides the window on the screen (a message-only window ignores it).
void Show(Window* window);
void Hide(Window* window);

// The full-screen show inside another program's X11 window (a screen-saver daemon's, or the
// root window): a child covering that window, with the logical frame of that window's size for
// the options; input passes through to the window beneath. It follows that window's size: the
// child covers it again, and when the logical frame changes (size or pixel ratio) the new frame
// is set and WM_SIZE posted (lParam: the frame's width and height). The window is destroyed when
// `targetXid` goes. nullptr when that window does not exist.
Window* CreateFullScreenIn(WindowProc proc, const char* title, unsigned long targetXid,
                           FrameOptions options);

// The X11 id of the default screen's root window (0 without a display).
unsigned long RootWindowId();

// The client area in screen coordinates (all zero for a message-only window).
Rect ClientScreenRect(Window* window);

// The cursor's display count: showing adds 1, hiding takes 1, and the cursor is hidden over
// the show's windows while the count is below 0. Returns the new count.
int ShowCursor(bool show);

// The pointer position in screen coordinates, as last reported by the window system (or set).
Point GetCursorPos();
void SetCursorPos(int x, int y);

// Switches the input method of the show's windows on or off (X11 has none to switch: no-op).
void EnableInputMethod(bool enable);

// The other program's X11 window a preview child lives in, or 0.
unsigned long ForeignParent(Window* window);

// Sends F1 (WM_HELP) or a right-button press (WM_CONTEXTMENU) to the preview's X11 parent as
// the same X event, at the position packed in lParam (x low 16 bits, y high 16 bits) in the
// parent's coordinates. False when there is no parent or no display.
bool ForwardToForeignParent(Window* window, uint32_t message, intptr_t lParam);

// The client size of another program's X11 window, read from the X server. False when there
// is no such window or no display.
bool ForeignClientSize(unsigned long xid, int& width, int& height);

}  // namespace window
}  // namespace platform
