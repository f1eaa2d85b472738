/*
 * Creates the show's windows (full screen, inside a daemon's window, or a preview child of a
 * foreign pane) and handles their messages. Input or lost activation becomes WM_CLOSE, and closing
 * releases the display and destroys the window. WM_DESTROY stops the music, saves the read
 * position, frees the settings and posts the quit that ends the frame loop. A resize of the
 * daemon's window rebuilds the display for the new frame.
 */
#include "host/windows.h"

#include <cstdlib>

#include "core/services.h"
#include "display/dd_setup.h"
#include "display/slideshow.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "settings/settings.h"

namespace {

using namespace platform;

// The display options read from the settings; the window's frame follows them.
window::FrameOptions FrameOptionsOf(const VINFO* lpVInfo) {
    return window::FrameOptions{lpVInfo->bSharp != 0, lpVInfo->bWide != 0};
}

constexpr uint32_t kEndMusicWaitMs = 400;
constexpr const char* kWindowTitle = "Vellora-DX";

// The mouse reference point of the full-screen window, for the life of the process.
int g_bFirstMouseMove = 1;
Point g_ptMouse{0, 0};

void OnMouseMove(HWND hWnd) {
    Point pt = window::GetCursorPos();
    if (g_bFirstMouseMove == 1) {
        // The first move only sets the reference, so the cursor's starting place never counts as
        // movement.
        g_bFirstMouseMove = 0;
        g_ptMouse = pt;
    }
    // Movement is the sum of horizontal and vertical distance: from (100, 100) to (103, 105) it is
    // 3 + 5 = 8, compared with MOUSE_MOVE_LIMIT.
    if (std::abs(pt.x - g_ptMouse.x) + std::abs(pt.y - g_ptMouse.y) > MOUSE_MOVE_LIMIT) {
        messages::Post(hWnd, WM_CLOSE, 0, 0);
        g_ptMouse = pt;
    }
}

void OnMusicNotify(uintptr_t wParam) {
    // A finished track starts the next one; any other notification is only traced.
    if (wParam == mci::MCI_NOTIFY_SUCCESSFUL) {
        DebugTrace("MM_MCINOTIFY SUCCESS(%d)", static_cast<int>(wParam));
        PlayMCINext();
    } else {
        DebugTrace("MM_MCINOTIFY ERROR(%d)", static_cast<int>(wParam));
    }
}

// The daemon resized its window, and the logical frame with it: the show takes the new frame as
// it took the first, and its display and the picture on show are made again for it. A display
// that cannot be made again ends the show.
void OnHackWindowSize(HWND hWnd) {
    // The new size goes into nScrnWidth and nScrnHeight first, because ScreenSaverFrameChanged
    // rebuilds the display and places the picture for those values.
    TakeFrameSize(hWnd);
    if (ScreenSaverFrameChanged(hWnd)) return;
    // A failed rebuild ends the show through the normal close path.
    ErrorMessageBox(hWnd, DISPLAY_INIT_ERROR);
    messages::Post(hWnd, WM_CLOSE, 0, 0);
}

void OnFullWindowClose(HWND hWnd) {
    // The cursor and the input method that WM_CREATE turned off are given back before the display
    // is released.
    window::ShowCursor(true);
    window::EnableInputMethod(true);
    DDReleaseFullScreen(hWnd);
    GetVInfo()->bEndFlag = 1;
    DebugTrace("%s(%d) ScreenSaverFullWindowProc : WM_CLOSE", "korvoDXSDK", __LINE__);
    window::Hide(hWnd);
    window::Destroy(hWnd);
}

}  // namespace

void TakeFrameSize(HWND hWnd) {
    Rect rcClient = window::ClientRect(hWnd);
    GetVInfo()->nScrnWidth = rcClient.right - rcClient.left;
    GetVInfo()->nScrnHeight = rcClient.bottom - rcClient.top;
}

int CreateHackWindow(void* /*hInstance*/, unsigned long hTarget, HWND* lphWnd) {
    *lphWnd = window::CreateFullScreenIn(ScreenSaverHackWindowProc, kWindowTitle, hTarget,
                                         FrameOptionsOf(GetVInfo()));
    // No WM_CREATE is sent here, and the hack procedure has no case for it, so the cursor and the
    // input method are left untouched.
    return *lphWnd != nullptr ? 1 : 0;
}

int CreateFullWindow(void* /*hInstance*/, HWND* lphWnd) {
    *lphWnd = window::CreateFullScreen(ScreenSaverFullWindowProc, kWindowTitle,
                                       FrameOptionsOf(GetVInfo()));
    if (*lphWnd == nullptr) return 0;
    // Sent by hand after creation so the procedure hides the cursor and turns off the input
    // method.
    messages::Send(*lphWnd, WM_CREATE, 0, 0);
    return 1;
}

int CreatePreviewWindow(void* /*hInstance*/, unsigned long hParent, HWND* lphWnd) {
    int nWidth = 0;
    int nHeight = 0;
    // The child takes the size of the foreign parent's client area; both values start at 0.
    window::ForeignClientSize(hParent, nWidth, nHeight);
    *lphWnd = window::CreateChild(ScreenSaverPreviewWindowProc, hParent, nWidth, nHeight);
    if (*lphWnd == nullptr) return 0;
    DebugTrace("P-WIDTH => %d / P-HEIGHT => %d", nWidth, nHeight);
    messages::Send(*lphWnd, WM_CREATE, 0, 0);
    return 1;
}

intptr_t ScreenSaverFullWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    switch (uMsg) {
        case WM_CREATE:
            // Repeats until the returned count falls below 0, so the cursor ends up hidden however
            // many times it was shown before.
            while (window::ShowCursor(false) >= 0) {
            }
            window::EnableInputMethod(false);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(hWnd);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            messages::Post(hWnd, WM_CLOSE, 0, 0);
            break;
        case WM_KEYDOWN:
            messages::Post(hWnd, WM_CLOSE, 0, 0);
            PostCloseOnEscape(wParam, hWnd);
            break;
        case WM_ACTIVATEAPP:
            // Losing activation closes at once, sent rather than posted.
            if (wParam == 0) messages::Send(hWnd, WM_CLOSE, 0, 0);
            break;
        // Returning 0 for these skips DefWindowProc, so the command is not carried out.
        case WM_SYSCOMMAND:
            // No switching away and no second screen saver while the show runs.
            if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_SCREENSAVE)
                return 0;
            break;
        case WM_CLOSE:
            OnFullWindowClose(hWnd);
            break;
        case WM_DESTROY:
            DebugTrace("%s(%d) ScreenSaverFullWindowProc : WM_DESTROY", "korvoDXSDK", __LINE__);
            OnDestroyWindow();
            break;
        case MM_MCINOTIFY:
            OnMusicNotify(wParam);
            break;
        default:
            break;
    }
    return window::DefWindowProc(hWnd, uMsg, wParam, lParam);
}

intptr_t ScreenSaverHackWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    // Input belongs to the daemon: the show ends when the daemon stops it or its window goes.
    switch (uMsg) {
        // This procedure answers 0 for what it handles and does not pass those messages on to the
        // default procedure.
        case WM_SIZE:
            OnHackWindowSize(hWnd);
            return 0;
        case WM_CLOSE:
            OnFullWindowClose(hWnd);
            return 0;
        case WM_DESTROY:
            OnDestroyWindow();
            return 0;
        case MM_MCINOTIFY:
            OnMusicNotify(wParam);
            return 0;
        default:
            return window::DefWindowProc(hWnd, uMsg, wParam, lParam);
    }
}

intptr_t ScreenSaverPreviewWindowProc(HWND hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    switch (uMsg) {
        case WM_KEYDOWN:
            PostCloseOnEscape(wParam, hWnd);
            break;
        case WM_ACTIVATEAPP:
            if (wParam == 0) messages::Send(hWnd, WM_CLOSE, 0, 0);
            break;
        case WM_HELP:
        case WM_CONTEXTMENU:
            // Help and the context menu belong to the program whose pane holds the preview.
            window::ForwardToForeignParent(hWnd, uMsg, lParam);
            return 1;
        case WM_CLOSE:
            // The preview releases only its window's display objects, then hides and destroys the
            // window.
            DDReleaseWindow();
            DebugTrace("WM_CLOSE => %p", static_cast<void*>(hWnd));
            window::Hide(hWnd);
            window::Destroy(hWnd);
            break;
        case WM_DESTROY:
            DebugTrace("WM_DESTROY => %p", static_cast<void*>(hWnd));
            OnDestroyWindow();
            break;
        case MM_MCINOTIFY:
            OnMusicNotify(wParam);
            break;
        default:
            break;
    }
    return window::DefWindowProc(hWnd, uMsg, wParam, lParam);
}

void OnDestroyWindow() {
    if (GetVInfo()->nPlaySoundFlag == 1) {
        // Only when music was played: a 400 ms pause, then the device is closed.
        clock::Sleep(kEndMusicWaitMs);
        CloseMCI();
    }
    // The read position is written out and the settings freed before the quit is posted, which
    // RunFrameLoop stops on.
    FlushReadFilePos();
    ReleaseVInfo();
    messages::PostQuit(0);
}

void ResetMouseReference() {
    g_bFirstMouseMove = 1;
    g_ptMouse = Point{0, 0};
}

void PostCloseOnEscape(uintptr_t nKeyCode, HWND hWnd) {
    if (nKeyCode == VK_ESCAPE) messages::Post(hWnd, WM_CLOSE, 0, 0);
}
