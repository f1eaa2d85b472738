// Input of the show's windows, turned into the messages the window procedures handle: keys with
// the codes the Parts know, the pointer with its screen position, and in a preview the help
// and context-menu requests for the program whose pane holds it.
#include <iterator>

#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {
namespace {

int g_cursorCount = 0;
Point g_cursorPos;

const uintptr_t kKnownKeys[] = {
    VK_BACK,  VK_TAB,  VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_ESCAPE,
    VK_SPACE, VK_LEFT, VK_UP,     VK_RIGHT, VK_DOWN,    VK_APPS, VK_F1,
};

// The code a key has for the Parts: letters and digits, the keys they name, and one code for
// every other key, as on the other window systems.
uintptr_t KnownKey(WPARAM key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
    for (uintptr_t known : kKnownKeys) {
        if (known == key) return key;
    }
    return VK_UNMAPPED;
}

intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                 static_cast<uint32_t>(x & 0xFFFF));
}

// Where the message found the pointer, in screen pixels.
void TrackPointer() {
    DWORD position = GetMessagePos();
    SetCursorPos(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
}

bool IsPreview(const Window* record) {
    return record->foreignParent != nullptr;
}

void OnKey(Window* record, uintptr_t key) {
    if (!IsPreview(record)) return;
    intptr_t pointer = PackPoint(g_cursorPos.x, g_cursorPos.y);
    if (key == VK_F1) messages::Post(record, WM_HELP, 0, pointer);
    if (key == VK_APPS) messages::Post(record, WM_CONTEXTMENU, 0, pointer);
}

// Messages of the queue that the Parts post themselves, with their own meaning.
bool IsPartsMessage(UINT message) {
    switch (message) {
        case WM_CREATE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_HELP:
        case WM_CONTEXTMENU:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ToMessage(Window* record, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted,
               Message& out) {
    out = Message{record, message, wParam, lParam};
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Alt and F10 come as system keys; for the show they are keys as any other.
            out.message = WM_KEYDOWN;
            out.wParam = KnownKey(wParam);
            out.lParam = 0;
            OnKey(record, out.wParam);
            return true;
        case WM_MOUSEMOVE:
            TrackPointer();
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            out.message = WM_LBUTTONDOWN;
            TrackPointer();
            return true;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            out.message = WM_MBUTTONDOWN;
            TrackPointer();
            return true;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            out.message = WM_RBUTTONDOWN;
            TrackPointer();
            if (IsPreview(record)) messages::Post(record, WM_CONTEXTMENU, 0, lParam);
            return true;
        case WM_DESTROY:
            // A mirror's end is no end of the window it shows.
            return hwnd == record->hwnd;
        case WM_CLOSE:
        case WM_ACTIVATEAPP:
        case WM_SYSCOMMAND:
        case MM_MCINOTIFY:
            return true;
        default:
            if (message >= WM_USER) return true;
            return posted && IsPartsMessage(message);
    }
}

bool CursorHidden() {
    return g_cursorCount < 0;
}

int ShowCursor(bool show) {
    const bool wasHidden = CursorHidden();
    g_cursorCount += show ? 1 : -1;
    if (CursorHidden() != wasHidden)
        SetCursor(CursorHidden() ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
    return g_cursorCount;
}

Point GetCursorPos() {
    return g_cursorPos;
}

void SetCursorPos(int x, int y) {
    g_cursorPos = Point{x, y};
}

}  // namespace platform::window
