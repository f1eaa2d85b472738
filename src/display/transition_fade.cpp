// The cross-fade: the new picture (slot 0) blended over the one on show (slot 1) a step a turn,
// until it stands alone; slot 1 then takes it, to fade from at the next change.
#include <algorithm>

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
        platform::Rect rcClient = platform::window::ClientRect(hWnd);
        if (nFadeTurn == 0) {
            // rcPicture still holds the picture on show (none before the first).
            const platform::Rect rcOld = ChangedArea(lpVInfo);
            if (LoadNextPicture(lpVInfo) != 1) return false;
            DebugTrace("CrossFade : PIC_FILE(%s)", lpVInfo->lpPictureList[lpVInfo->nPicturePos]);
            rcFade = Union(rcOld, ChangedArea(lpVInfo));
        }
        nFadeTurn += 1;
        // The first turn covers the whole frame (the caption of the picture before goes); the
        // others only where either picture lies, both slots being alike elsewhere, and what the
        // caption drew, which the blend itself covers again.
        const platform::Rect& rcBlend = nFadeTurn == 1 ? rcClient : rcFade;
        int32_t hResult = dd::BltBlend(DDBack, rcBlend, lpPictureSlot[1].lpSurface,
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
    static platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
        if (a.right <= a.left || a.bottom <= a.top) return b;
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }

    int nFadeTurn = 0;        // turns of this fade so far; 0 before its first
    platform::Rect rcFade{};  // where either picture lies
};

}  // namespace

std::unique_ptr<Transition> MakeCrossFade() {
    return std::make_unique<CrossFade>();
}
