// The registry of the window records inside the Windows back end: which records live, which real
// windows belong to them, and the one window class all of them share.
#pragma once

#include <memory>

#include "platform/win32/window_record.h"

namespace platform {

namespace window {
// Hands the record to the registry, which keeps it until its real window is destroyed; the
// record's window and mirrors lead to it from then on. Returns the window's handle.
Window* Register(std::unique_ptr<Window> record);

// The real window went (WM_NCDESTROY): a mirror only stops leading to its record, the record's
// own window frees the record.
void Released(HWND hwnd);

// The real window of a live record (nullptr for one gone); safe from any thread.
HWND HandleOf(Window* window);

// The window class of every record's real window, registered on first use.
const wchar_t* ClassName();

// Makes a real window of the records' class; nullptr when it cannot be made.
HWND NewNativeWindow(DWORD exStyle, DWORD style, const RECT& area, HWND parent,
                     const wchar_t* title);

// True while the cursor is to be hidden over the show's windows (the display count is below 0).
bool CursorHidden();

// Turns a message of a record's real window into the message its procedure handles: input with
// the codes and positions the Parts read, and the system's requests they answer. `posted` tells
// a message from the queue from one the system sent (whose WM_SIZE, WM_HELP ... mean other
// things). False for a message the procedure never sees.
bool ToMessage(Window* record, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted,
               Message& out);
}  // namespace window

namespace system {
// Asks the show to end as a termination signal does (the session ends, the console closes).
void RequestTermination();
}  // namespace system

}  // namespace platform
