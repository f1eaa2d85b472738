/*
 * Builds the change object for an effect number from a small table, falling back to one that never
 * draws. Also holds the steps that changes share: moving to and loading the next picture into slot
 * 0, the area a change covers, and the plain one-turn change.
 */
#include "display/transition.h"

#include "core/dd_objects.h"
#include "display/caption.h"
#include "display/picture_load.h"
#include "display/transition_kinds.h"
#include "settings/settings.h"

namespace {

// An effect that is none of the known ones: nothing is ever drawn, and no turn has work.
class NoChange final : public Transition {
public:
    // Never reports a whole picture, so the hold never starts.
    bool Turn(VINFO* /*lpVInfo*/) override { return false; }
    uint32_t QuietTime() const override { return STEP_QUIET_FOREVER; }
};

class PlainChange final : public Transition {
public:
    // Done in one turn; a picture that fails to load gives false, and the next turn moves on to
    // the following one because the position advances before each load.
    bool Turn(VINFO* lpVInfo) override { return ChangePicture(lpVInfo) == 1; }
};

struct EffectRow {
    int nEffect;
    std::unique_ptr<Transition> (*make)();
};

const EffectRow kEffects[] = {
    {EFFECT_PLAIN, [] { return std::unique_ptr<Transition>(new PlainChange()); }},
    {EFFECT_WIPE, MakeWipeInRight},
    {EFFECT_FADE, MakeCrossFade},
};

}  // namespace

std::unique_ptr<Transition> MakeTransition(int nEffect) {
    for (const EffectRow& row : kEffects) {
        if (row.nEffect == nEffect) return row.make();
    }
    return std::make_unique<NoChange>();
}

void AdvancePicturePos(VINFO* lpVInfo) {
    lpVInfo->nPicturePos = NextPicturePos(lpVInfo->nPicturePos, lpVInfo->nPictureCount);
    WriteReadFilePos();
}

int LoadNextPicture(VINFO* lpVInfo) {
    AdvancePicturePos(lpVInfo);
    VINFO& v = *lpVInfo;
    return DDLoadPicture(v.hWnd, 0, v.lpPictureList[v.nPicturePos], &v.rcPicture.x, &v.rcPicture.y,
                         &v.rcPicture.width, &v.rcPicture.height);
}

platform::Rect ChangedArea(const VINFO* lpVInfo) {
    if (lpVInfo->bBackground == 1) return platform::window::ClientRect(lpVInfo->hWnd);
    const auto& rc = lpVInfo->rcPicture;
    // For x 80, y 60, width 480 and height 360 this gives left 80, top 60, right 560, bottom 420.
    return platform::Rect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
}

int ChangePicture(VINFO* lpVInfo) {
    if (LoadNextPicture(lpVInfo) != 1) return 0;
    DDClearBack();
    DDDrawPicture(lpVInfo->hWnd, 0, 0, 0, 0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    DrawCaption();
    return 1;
}
