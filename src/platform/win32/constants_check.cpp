// The message, key, notice and error numbers of our headers pass straight through the Windows
// back end, so each must equal Windows' own: the list is read once before <windows.h> (our
// constants) and once after it (Windows' macros of the same names), and compared as the 32 bits a
// message parameter carries (a notice code is negative in one and unsigned in the other).
#include <cstdint>
#include <iterator>

#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/mci.h"
#include "platform/messages.h"

// clang-format off
#define VX_SHARED_WITH_WINDOWS(X)                                                              \
    X(WM_CREATE) X(WM_DESTROY) X(WM_SIZE) X(WM_CLOSE) X(WM_QUIT) X(WM_ACTIVATEAPP) X(WM_HELP) \
    X(WM_CONTEXTMENU) X(WM_KEYDOWN) X(WM_SYSCOMMAND) X(WM_MOUSEMOVE) X(WM_LBUTTONDOWN)       \
    X(WM_RBUTTONDOWN) X(WM_MBUTTONDOWN) X(WM_COMMAND) X(WM_NOTIFY) X(WM_INITDIALOG)           \
    X(MM_MCINOTIFY) X(SIZE_RESTORED) X(SC_NEXTWINDOW) X(SC_PREVWINDOW) X(SC_SCREENSAVE)       \
    X(VK_BACK) X(VK_TAB) X(VK_RETURN) X(VK_SHIFT) X(VK_CONTROL) X(VK_MENU) X(VK_ESCAPE)       \
    X(VK_SPACE) X(VK_LEFT) X(VK_UP) X(VK_RIGHT) X(VK_DOWN) X(VK_APPS) X(VK_F1)                 \
    X(BN_CLICKED) X(CBN_SELCHANGE) X(LBN_SELCHANGE) X(STN_CLICKED) X(STN_DBLCLK)              \
    X(TCN_SELCHANGE) X(IDOK) X(IDCANCEL) X(COLOR_BTNFACE) X(LOGPIXELSX) X(LOGPIXELSY)         \
    X(LF_FACESIZE) X(SRCCOPY) X(TRANSPARENT) X(OPAQUE) X(PS_SOLID) X(PS_NULL) X(WHITE_BRUSH)  \
    X(BLACK_BRUSH) X(NULL_BRUSH) X(WHITE_PEN) X(BLACK_PEN) X(NULL_PEN)                        \
    X(MCI_NOTIFY_SUCCESSFUL) X(MCI_NOTIFY_SUPERSEDED) X(MCI_NOTIFY_ABORTED)                   \
    X(MCI_NOTIFY_FAILURE) X(MCIERR_UNRECOGNIZED_KEYWORD) X(MCIERR_UNRECOGNIZED_COMMAND)       \
    X(MCIERR_HARDWARE) X(MCIERR_INVALID_DEVICE_NAME) X(MCIERR_PARAM_OVERFLOW)                 \
    X(MCIERR_BAD_INTEGER) X(MCIERR_MISSING_PARAMETER) X(MCIERR_UNSUPPORTED_FUNCTION)          \
    X(MCIERR_FILE_NOT_FOUND) X(MCIERR_DEVICE_NOT_READY) X(MCIERR_OUTOFRANGE)                  \
    X(MCIERR_BAD_TIME_FORMAT) X(MCIERR_NO_CLOSING_QUOTE) X(MCIERR_INVALID_FILE)
// clang-format on

#define VX_VALUE(name) static_cast<uint32_t>(name),

namespace {
namespace ours {
using namespace platform;
using namespace platform::dialog;
using namespace platform::gdi;
using namespace platform::mci;
constexpr uint32_t kValues[] = {VX_SHARED_WITH_WINDOWS(VX_VALUE)};
}  // namespace ours
}  // namespace

#include "platform/win32/windows_api.h"

namespace {
constexpr uint32_t kWindowsValues[] = {VX_SHARED_WITH_WINDOWS(VX_VALUE)};

constexpr bool AllEqual() {
    static_assert(std::size(ours::kValues) == std::size(kWindowsValues));
    for (size_t i = 0; i < std::size(kWindowsValues); ++i) {
        if (ours::kValues[i] != kWindowsValues[i]) return false;
    }
    return true;
}
static_assert(AllEqual(), "a constant of the platform headers differs from Windows' own");
}  // namespace
