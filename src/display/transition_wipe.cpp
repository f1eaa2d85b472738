// The wipe in to the right: one column of the incoming picture a turn, copied from slot 0 onto
// slot 1, which holds the picture as the viewer sees it and is never cleared between pictures.
#include "core/dd_objects.h"
#include "core/services.h"
#include "display/caption.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "display/transition_kinds.h"
#include "platform/display.h"
#include "platform/gdi.h"

namespace {

namespace dd = platform::display;
namespace gdi = platform::gdi;

class WipeInRight final : public Transition {
public:
    bool Turn(VINFO* lpVInfo) override { return WipeInRightPicture(lpVInfo) == 1; }
    bool InProgress() const override { return bWipeLoaded; }
    void Finish() override { Reset(); }

private:
    // One turn of the wipe; its first turn loads the next picture. 1 when the last column was
    // copied.
    int WipeInRightPicture(VINFO* lpVInfo) {
        HWND hWnd = lpVInfo->hWnd;
        platform::Rect rcClient = platform::window::ClientRect(hWnd);
        if (!bWipeLoaded) {
            if (LoadNextPicture(lpVInfo) != 1) return 0;
            DebugTrace("WipeInRightPicture : PIC_FILE(%s)",
                       lpVInfo->lpPictureList[lpVInfo->nPicturePos]);
            bWipeLoaded = true;
            rcWipe = ChangedArea(lpVInfo);
        }
        CopyWipeColumn();
        int32_t hResult = dd::BltFast(DDBack, 0, 0, lpPictureSlot[1].lpSurface, rcClient);
        DrawCaption();
        if (hResult == dd::DDERR_SURFACELOST) DDRecoverSurfaceLost(hWnd);
        nWipeColumn += 1;
        if (nWipeColumn < rcWipe.right - rcWipe.left) return 0;
        Reset();
        return 1;
    }

    // Copies one column of the incoming picture from slot 0 onto slot 1, its own rows only.
    void CopyWipeColumn() const {
        gdi::DeviceContext* hDestDC = dd::GetDC(lpPictureSlot[1].lpSurface);
        gdi::DeviceContext* hSourceDC = dd::GetDC(lpPictureSlot[0].lpSurface);
        int nX = rcWipe.left + nWipeColumn;
        gdi::BitBlt(hDestDC, nX, rcWipe.top, 1, rcWipe.bottom - rcWipe.top, hSourceDC, nX,
                    rcWipe.top, gdi::SRCCOPY);
        dd::ReleaseDC(lpPictureSlot[0].lpSurface, hSourceDC);
        dd::ReleaseDC(lpPictureSlot[1].lpSurface, hDestDC);
    }

    void Reset() {
        bWipeLoaded = false;
        nWipeColumn = 0;
    }

    bool bWipeLoaded = false;
    int nWipeColumn = 0;      // the column to copy next, from the wiped area's left edge
    platform::Rect rcWipe{};  // the picture's rectangle, or all of the softened background
};

}  // namespace

std::unique_ptr<Transition> MakeWipeInRight() {
    return std::make_unique<WipeInRight>();
}
