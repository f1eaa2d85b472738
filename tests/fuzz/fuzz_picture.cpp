// The picture loading path as the show runs it: the file opened and checked, decoded by Qt (or
// the run-length decoder), placed and drawn into a picture slot of a 640 x 480 show; and the
// metadata reader on the same bytes, whether or not they load as a picture.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "core/dd_objects.h"
#include "core/vinfo.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "fuzz_support.h"
#include "platform/gdi.h"
#include "platform/qt/picture_metadata.h"
#include "platform/qt/qt_app.h"
#include "platform/window.h"

namespace {

HWND ShowWindow() {
    static HWND hWnd = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!platform::qt::EnsureApplication()) std::abort();
        InitVInfo();
        HWND window = platform::window::CreateMessageWindow(nullptr);
        platform::window::SetClientSize(window, 640, 480);
        GetVInfo()->hWnd = window;
        GetVInfo()->hBlackBrush = platform::gdi::CreateSolidBrush(platform::gdi::Rgb(0, 0, 0));
        if (DDInitFullScreen(window) != 1 || DDCreatePictureSlots(window, 2) != 1) std::abort();
        return window;
    }();
    return hWnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HWND hWnd = ShowWindow();
    std::string path = vxfuzz::WriteInput("picture", data, size);
    int x = 0, y = 0, cx = 0, cy = 0;
    if (DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy) == 1) {
        // A loaded picture has a size, and either fits (centred, its margins halved toward zero)
        // or has the side with the larger overflow fitted to the slot; the other side may then
        // still reach past the slot's edges.
        bool fits = x >= 0 && y >= 0;
        bool widthFitted = x == 0 && cx == 640;
        bool heightFitted = y == 0 && cy == 480;
        if (cx <= 0 || cy <= 0 || !(fits || widthFitted || heightFitted)) std::abort();
        DDDrawPicture(hWnd, 0, 0, 0, 0, 0, 640, 480);
        // The date kept for the caption is a real one or none.
        const auto& date = GetVInfo()->stPictureDate;
        if (date.year != 0 && (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31))
            std::abort();
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    platform::picture::Metadata metadata =
        platform::picture::ReadMetadata(fd, static_cast<long long>(size));
    ::close(fd);
    const bool dated = metadata.year != 0;
    if (dated != (metadata.month != 0) || dated != (metadata.day != 0) ||
        metadata.orientation < 0 || metadata.orientation > 8)
        std::abort();
    return 0;
}
