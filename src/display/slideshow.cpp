#include "display/slideshow.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dd_objects.h"
#include "core/services.h"
#include "display/caption.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "settings/settings.h"

namespace {

namespace dd = platform::display;
namespace gdi = platform::gdi;

constexpr int kPictureSlots = 2;
constexpr uint32_t kIdleDarkMs = 3000;
constexpr int kIdleTextHeight = 30;
constexpr const char* kIdleTitle = "◆■　Vellora－ＤＸ　■◆";
constexpr const char* kIdlePrompt = "画像フォルダを指定してください。";

// The step's state for the life of the process.
int bFirstStep = 1;
uint32_t dwIdleTick = 0;
int nColor = 0;
int bIncFlag = 1;
int nWipeColumn = 0;

// Black screen for three seconds, then the title and the prompt fading in and out.
void RunIdleScreen() {
    VINFO* lpVInfo = GetVInfo();
    if (bFirstStep == 1) {
        dwIdleTick = platform::clock::Tick();
        DDClearBack();
        bFirstStep = 0;
        return;
    }
    if (platform::clock::Tick() - dwIdleTick < kIdleDarkMs) return;
    int nHalf = lpVInfo->nScrnHeight / 2;
    DrawMessageText(kIdleTitle, kIdleTextHeight, 100, nHalf - 15, nColor, nColor, nColor);
    DrawMessageText(kIdlePrompt, kIdleTextHeight, 100, nHalf + 15, nColor, nColor, nColor);
    StepIdleColor(nColor, bIncFlag);
    DebugTrace("COLOR => %d", nColor);
}

// Clears the back surface, makes the two slots and starts the music; 0 to try again next turn.
int PrepareFirstStep(HWND hWnd) {
    DDClearBack();
    if (DDCreatePictureSlots(hWnd, kPictureSlots) != 1) return 0;
    InitMCIInfo();
    bFirstStep = 0;
    return 1;
}

// Copies one column of the incoming picture from slot 0 onto slot 1, its own rows only.
void CopyWipeColumn(const VINFO* lpVInfo) {
    gdi::DeviceContext* hDestDC = dd::GetDC(lpPictureSlot[1].lpSurface);
    gdi::DeviceContext* hSourceDC = dd::GetDC(lpPictureSlot[0].lpSurface);
    int nX = lpVInfo->rcPicture.x + nWipeColumn;
    gdi::BitBlt(hDestDC, nX, lpVInfo->rcPicture.y, 1, lpVInfo->rcPicture.height, hSourceDC, nX,
                lpVInfo->rcPicture.y, gdi::SRCCOPY);
    dd::ReleaseDC(lpPictureSlot[0].lpSurface, hSourceDC);
    dd::ReleaseDC(lpPictureSlot[1].lpSurface, hDestDC);
}

// Loads the picture on show again into slot 0, placed for the frame as it is now, and draws it
// with its caption. Slot 1, the wipe's work surface, starts from it, as after a finished wipe.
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

int LoadNextPicture(VINFO* lpVInfo) {
    AdvancePicturePos(lpVInfo);
    VINFO& v = *lpVInfo;
    return DDLoadPicture(v.hWnd, 0, v.lpPictureList[v.nPicturePos], &v.rcPicture.x, &v.rcPicture.y,
                         &v.rcPicture.width, &v.rcPicture.height);
}

}  // namespace

int ScreenSaverStep(HWND hWnd) {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount <= 0) {
        RunIdleScreen();
        return 1;
    }
    if (bFirstStep == 1 && !PrepareFirstStep(hWnd)) return 1;
    if (lpVInfo->bWaiting == 1) {
        auto nElapsed = static_cast<int32_t>(platform::clock::Tick() - lpVInfo->dwShowTick);
        if (static_cast<int64_t>(lpVInfo->nChangeSecond) * 1000 > nElapsed) return 1;
        // Leaving the hold is this turn's only work; the change begins on the next.
        lpVInfo->bWaiting = 0;
        return 1;
    }
    if (lpVInfo->nEffect == EFFECT_PLAIN) {
        ChangePicture(lpVInfo);
    } else if (lpVInfo->nEffect == EFFECT_WIPE) {
        WipeInRightPicture(lpVInfo);
    }
    return 1;
}

int ScreenSaverFrameChanged(HWND hWnd) {
    VINFO* lpVInfo = GetVInfo();
    // Slot 0 holds the picture on show, or the one a wipe brings in. Without slots the show's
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
    if (lpVInfo->bWipeLoaded == 1) {
        nWipeColumn = 0;
        StartPictureWait();
    }
    if (!strShown.empty()) ShowPictureAgain(hWnd, strShown.c_str());
    return 1;
}

uint32_t ScreenSaverQuietTime() {
    const VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nPictureCount <= 0 || bFirstStep == 1) return 0;
    if (lpVInfo->bWaiting == 1) {
        // The hold's own test, solved for the tick at which it first fails.
        auto nElapsed = static_cast<int32_t>(platform::clock::Tick() - lpVInfo->dwShowTick);
        int64_t nLeft = static_cast<int64_t>(lpVInfo->nChangeSecond) * 1000 - nElapsed;
        return static_cast<uint32_t>(std::clamp<int64_t>(nLeft, 0, INT32_MAX));
    }
    if (lpVInfo->nEffect != EFFECT_PLAIN && lpVInfo->nEffect != EFFECT_WIPE)
        return STEP_QUIET_FOREVER;
    return 0;
}

void AdvancePicturePos(VINFO* lpVInfo) {
    lpVInfo->nPicturePos = NextPicturePos(lpVInfo->nPicturePos, lpVInfo->nPictureCount);
    WriteReadFilePos();
}

void ChangePicture(VINFO* lpVInfo) {
    if (LoadNextPicture(lpVInfo) != 1) return;
    DDClearBack();
    DDDrawPicture(lpVInfo->hWnd, 0, 0, 0, 0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    DrawCaption();
    StartPictureWait();
}

void WipeInRightPicture(VINFO* lpVInfo) {
    HWND hWnd = lpVInfo->hWnd;
    platform::Rect rcClient = platform::window::ClientRect(hWnd);
    if (lpVInfo->bWipeLoaded != 1) {
        if (LoadNextPicture(lpVInfo) != 1) return;
        DebugTrace("WipeInRightPicture : PIC_FILE(%s)",
                   lpVInfo->lpPictureList[lpVInfo->nPicturePos]);
        lpVInfo->bWipeLoaded = 1;
    }
    CopyWipeColumn(lpVInfo);
    int32_t hResult = dd::BltFast(DDBack, 0, 0, lpPictureSlot[1].lpSurface, rcClient);
    DrawCaption();
    if (hResult == dd::DDERR_SURFACELOST) DDRecoverSurfaceLost(hWnd);
    nWipeColumn += 1;
    if (nWipeColumn >= lpVInfo->rcPicture.width) {
        nWipeColumn = 0;
        StartPictureWait();
    }
}

void StartPictureWait() {
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->dwShowTick = platform::clock::Tick();
    lpVInfo->bWaiting = 1;
    lpVInfo->bWipeLoaded = 0;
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
    bFirstStep = 1;
    dwIdleTick = 0;
    nColor = 0;
    bIncFlag = 1;
    nWipeColumn = 0;
}
