// The one window class of the records' real windows: its procedure paints what the display
// presented, hides the cursor over the show, and hands the messages the Parts know to the
// record's procedure.
#include "platform/win32/window_registry.h"
#include "platform/win32/windows_api.h"

namespace platform::window {
namespace {

constexpr const wchar_t* kClassName = L"VelloraDXWindow";

LRESULT OnPaint(Window* record, HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc != nullptr) display::PaintPresented(record, hwnd, dc);
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT CALLBACK RecordProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = RecordOf(hwnd);
    if (record == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            return OnPaint(record, hwnd);
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && CursorHidden()) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_CLOSE:
        case WM_ACTIVATEAPP:
            // Posted, as the other window systems deliver them: a deactivation sent while the
            // show hides its window must not close it again from inside its own close.
            messages::Post(record, message, wParam, 0);
            return 0;
        case WM_ENDSESSION:
            if (wParam != 0) system::RequestTermination();
            return 0;
        case WM_NCDESTROY: {
            LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            Released(hwnd);
            return result;
        }
        default:
            break;
    }
    if (message == WM_DESTROY && hwnd == record->hwnd) record->destroying = true;
    Message forwarded;
    if (ToMessage(record, hwnd, message, wParam, lParam, false, forwarded))
        return CallProcedure(record, forwarded.message, forwarded.wParam, forwarded.lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

const wchar_t* ClassName() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered ? kClassName : nullptr;
}

HWND NewNativeWindow(DWORD exStyle, DWORD style, const RECT& area, HWND parent,
                     const wchar_t* title) {
    const wchar_t* className = ClassName();
    if (className == nullptr) return nullptr;
    return CreateWindowExW(exStyle, className, title, style, area.left, area.top,
                           area.right - area.left, area.bottom - area.top, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace platform::window
