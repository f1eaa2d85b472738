// The cross-fade: the new picture (slot 0) blended over the one on show (slot 1) a step a turn,
// until it stands alone; slot 1 then takes it, to fade from at the next change.
#include "core/dd_objects.h"
#include "core/services.h"
#include "display/caption.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "display/transition_kinds.h"
#include "platform/display.h"

namespace {

namespace dd = platform::display;

class CrossFade final : public Transition {
public:
    bool Turn(VINFO* lpVInfo) override {
        HWND hWnd = lpVInfo->hWnd;
        if (nFadeTurn == 0) {
            if (LoadNextPicture(lpVInfo) != 1) return false;
            DebugTrace("CrossFade : PIC_FILE(%s)", lpVInfo->lpPictureList[lpVInfo->nPicturePos]);
        }
        nFadeTurn += 1;
        platform::Rect rcClient = platform::window::ClientRect(hWnd);
        int32_t hResult = dd::BltBlend(DDBack, rcClient, lpPictureSlot[1].lpSurface,
                                       lpPictureSlot[0].lpSurface, nFadeTurn * 256 / kFadeTurns);
        DrawCaption();
        if (hResult == dd::DDERR_SURFACELOST) DDRecoverSurfaceLost(hWnd);
        if (nFadeTurn < kFadeTurns) return false;
        Finish();
        return true;
    }

    bool InProgress() const override { return nFadeTurn > 0; }

    // The new picture becomes the one on show, whole.
    void Finish() override {
        nFadeTurn = 0;
        platform::Rect rcClient = platform::window::ClientRect(GetVInfo()->hWnd);
        dd::BltFast(lpPictureSlot[1].lpSurface, 0, 0, lpPictureSlot[0].lpSurface, rcClient);
    }

private:
    int nFadeTurn = 0;  // turns of this fade so far; 0 before its first
};

}  // namespace

std::unique_ptr<Transition> MakeCrossFade() {
    return std::make_unique<CrossFade>();
}
