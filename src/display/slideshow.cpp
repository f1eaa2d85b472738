#include "display/slideshow.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dd_objects.h"
#include "core/services.h"
#include "display/caption.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "display/transition.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "settings/settings.h"

namespace {

namespace dd = platform::display;

constexpr int kPictureSlots = 2;
constexpr uint32_t kIdleDarkMs = 3000;
constexpr int kIdleTextHeight = 30;
constexpr int kClassicWidth = 640;
constexpr const char* kIdleTitle = "◆■　Vellora－ＤＸ　■◆";
constexpr const char* kIdlePrompt = "画像フォルダを指定してください。";

// The step's state for one run of the show.
struct StepState {
    int bFirstStep = 1;
    // The idle screen: when it began, and its text's grey and direction.
    uint32_t dwIdleTick = 0;
    int nColor = 0;
    int bIncFlag = 1;
    // Where the two lines lie, padded; measured on the first turn that draws them.
    platform::Rect rcIdleLines[2]{};
    bool bIdleMeasured = false;
    // The hold of a finished picture.
    bool bWaiting = false;
    uint32_t dwShowTick = 0;
    std::unique_ptr<Transition> change;
};

StepState& State() {
    static StepState state;
    return state;
}

// The change of this run's effect, made on first use.
Transition& Change() {
    StepState& s = State();
    if (s.change == nullptr) s.change = MakeTransition(GetVInfo()->nEffect);
    return *s.change;
}

// The idle lines' rectangles, a few logical pixels wider than their text extents, for the
// strokes that reach past them.
void MeasureIdleLines(int nX, int nHalf) {
    StepState& s = State();
    const char* const lpszLines[2] = {kIdleTitle, kIdlePrompt};
    const int nTops[2] = {nHalf - 15, nHalf + 15};
    for (int i = 0; i < 2; ++i) {
        platform::Rect rc = MessageTextRect(lpszLines[i], kIdleTextHeight, nX, nTops[i]);
        s.rcIdleLines[i] = {rc.left - 4, rc.top - 2, rc.right + 4, rc.bottom + 2};
    }
    s.bIdleMeasured = true;
}

// Black screen for three seconds, then the title and the prompt fading in and out.
void RunIdleScreen() {
    VINFO* lpVInfo = GetVInfo();
    StepState& s = State();
    if (s.bFirstStep == 1) {
        s.dwIdleTick = platform::clock::Tick();
        DDClearBack();
        s.bFirstStep = 0;
        return;
    }
    if (platform::clock::Tick() - s.dwIdleTick < kIdleDarkMs) return;
    // The lines keep their place in the 4:3 middle of a wide frame.
    int nX = 100 + std::max(0, lpVInfo->nScrnWidth - kClassicWidth) / 2;
    int nHalf = lpVInfo->nScrnHeight / 2;
    // Smoothed text drawn over itself would keep the brighter greys of earlier turns at its
    // edges, so the lines are cleared first.
    if (!s.bIdleMeasured) MeasureIdleLines(nX, nHalf);
    for (const platform::Rect& rcLine : s.rcIdleLines) dd::BltColorFill(DDBack, &rcLine, 0);
    DrawMessageText(kIdleTitle, kIdleTextHeight, nX, nHalf - 15, s.nColor, s.nColor, s.nColor);
    DrawMessageText(kIdlePrompt, kIdleTextHeight, nX, nHalf + 15, s.nColor, s.nColor, s.nColor);
    StepIdleColor(s.nColor, s.bIncFlag);
    DebugTrace("COLOR => %d", s.nColor);
}

// Clears the back surface, makes the two slots and starts the music; 0 to try again next turn.
int PrepareFirstStep(HWND hWnd) {
    DDClearBack();
    if (DDCreatePictureSlots(hWnd, kPictureSlots) != 1) return 0;
    InitMCIInfo();
    State().bFirstStep = 0;
    return 1;
}

// Loads the picture on show again into slot 0, placed for the frame as it is now, and draws it
// with its caption. Slot 1, the picture as the viewer sees it, starts from it, as after a
// finished change.
void ShowPictureAgain(HWND hWnd, const char* lpszFileName) {
    VINFO& v = *GetVInfo();
    if (DDLoadPicture(hWnd, 0, lpszFileName, &v.rcPicture.x, &v.rcPicture.y, &v.rcPicture.width,
                      &v.rcPicture.height) != 1)
        return;  // gone since: black until the next change
    platform::Rect rcClient = platform::window::ClientRect(hWnd);
    dd::BltFast(lpPictureSlot[1].lpSurface, 0, 0, lpPictureSlot[0].lpSurface, rcClient);
    DDClearBack();
    DDDrawPicture(hWnd, 0, 0, 0, 0, 0, v.nScrnWidth, v.nScrnHeight);
    DrawCaption();
}

// The hold's own test: the milliseconds of it still to run, negative or 0 once it is over.
int64_t HoldLeft() {
    const StepState& s = State();
    auto nElapsed = static_cast<int32_t>(platform::clock::Tick() - s.dwShowTick);
    return static_cast<int64_t>(GetVInfo()->nChangeSecond) * 1000 - nElapsed;
}

}  // namespace

int ScreenSaverStep(HWND hWnd) {
    VINFO* lpVInfo = GetVInfo();
    StepState& s = State();
    if (lpVInfo->nPictureCount <= 0) {
        RunIdleScreen();
        return 1;
    }
    if (s.bFirstStep == 1 && !PrepareFirstStep(hWnd)) return 1;
    if (s.bWaiting) {
        if (HoldLeft() > 0) return 1;
        // Leaving the hold is this turn's only work; the change begins on the next.
        s.bWaiting = false;
        return 1;
    }
    if (Change().Turn(lpVInfo)) StartPictureWait();
    return 1;
}

int ScreenSaverFrameChanged(HWND hWnd) {
    // Slot 0 holds the picture on show, or the one a change brings in. Without slots the show's
    // first turn is still to come (it makes them), or the idle screen runs, drawing anew each
    // turn.
    const bool bSlots = lpPictureSlot != nullptr;
    std::string strShown = bSlots ? lpPictureSlot[0].szFileName : "";
    DDReleaseFullScreen(hWnd);
    if (!DDInitFullScreen(hWnd)) return 0;
    if (!bSlots) return 1;
    if (DDCreatePictureSlots(hWnd, kPictureSlots) != 1) {
        DDReleaseFullScreen(hWnd);
        return 0;
    }
    if (Change().InProgress()) {
        Change().Finish();
        StartPictureWait();
    }
    if (!strShown.empty()) ShowPictureAgain(hWnd, strShown.c_str());
    return 1;
}

uint32_t ScreenSaverQuietTime() {
    const StepState& s = State();
    if (s.bFirstStep == 1) return 0;
    if (GetVInfo()->nPictureCount <= 0) {
        // The idle screen's dark seconds draw nothing.
        uint32_t dwDark = platform::clock::Tick() - s.dwIdleTick;
        return dwDark < kIdleDarkMs ? kIdleDarkMs - dwDark : 0;
    }
    // The hold's test solved for the tick at which it first fails.
    if (s.bWaiting) return static_cast<uint32_t>(std::clamp<int64_t>(HoldLeft(), 0, INT32_MAX));
    return Change().QuietTime();
}

StepPhase ScreenSaverPhase() {
    const StepState& s = State();
    if (s.bFirstStep == 1) return StepPhase::kPreparing;
    if (s.bWaiting) return StepPhase::kHolding;
    if (Change().InProgress()) return StepPhase::kChanging;
    return StepPhase::kReady;
}

uint32_t ScreenSaverShowTick() {
    return State().dwShowTick;
}

void StartPictureWait() {
    StepState& s = State();
    s.dwShowTick = platform::clock::Tick();
    s.bWaiting = true;
}

void StepIdleColor(int& nLevel, int& bRising) {
    if (bRising == 1) {
        nLevel += 1;
        if (nLevel >= 255) bRising = 0;
        return;
    }
    nLevel -= 1;
    if (nLevel <= 0) {
        bRising = 1;
        DebugTrace("bIncFlag => %d", bRising);
    }
}

void ResetScreenSaverStep() {
    State() = StepState{};
}
