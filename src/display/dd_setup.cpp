/*
 * Creates and tears down the shared display objects DDObject, DDPrimary, DDBack and, for a window,
 * DDClipper. Full screen takes exclusive control, sets the display mode and takes the back buffer
 * from a flipping primary; a window clips a desktop primary to itself and gets an off-screen back
 * surface of the screen size. Each failing step hands over to the matching release routine, which
 * also frees the picture slots and returns early when DDObject was never made.
 * DDRecoverSurfaceLost restores the surfaces and redraws each slot from its stored file.
 */
#include "display/dd_setup.h"

#include "core/dd_objects.h"
#include "core/services.h"
#include "display/picture_load.h"

namespace dd = platform::display;

namespace {

// The error-box texts, one for each set-up step that can fail.
const char kFullScreenError[] = "フルスクリーン設定エラーが発生しました＾＾；";
const char kDisplayModeError[] = "解像度変更エラーが発生しました＾＾；";
const char kPrimaryError[] = "プライマリィサーフェースが生成できません";
const char kBackBufferError[] = "バックバッファが生成できません";

// The first device with 3D hardware and texture surfaces, else the primary device; nullptr
// when not even that can be opened.
dd::Device* ChooseDevice() {
    dd::Device* lpDevice = nullptr;
    // The callback writes the chosen device into lpDevice, which stays null when no device
    // qualifies.
    dd::Enumerate(DDEnumCallback, &lpDevice);
    if (lpDevice == nullptr) lpDevice = dd::Create(nullptr);
    return lpDevice;
}

// A failed set-up leaves nothing behind: the run ends right after, and a later set-up in the
// same process starts from empty objects.
int FailFullScreen(HWND hWnd, const char* lpszMessage) {
    if (lpszMessage != nullptr) ErrorMessageBox(hWnd, lpszMessage);
    DDReleaseFullScreen(hWnd);
    return 0;
}

int FailWindow(HWND hWnd, const char* lpszMessage) {
    if (lpszMessage != nullptr) ErrorMessageBox(hWnd, lpszMessage);
    DDReleaseWindow();
    return 0;
}

void ReleaseSurface(dd::Surface*& lpSurface) {
    if (lpSurface == nullptr) return;
    dd::Release(lpSurface);
    lpSurface = nullptr;
}

}  // namespace

bool DDEnumCallback(const dd::DeviceId* lpId, const char* /*lpszDescription*/,
                    const char* /*lpszName*/, void* lpContext) {
    // The context is the chooser's Device*, cleared first so it stays null unless this device
    // qualifies.
    auto** lplpDevice = static_cast<dd::Device**>(lpContext);
    *lplpDevice = nullptr;
    dd::Device* lpDevice = dd::Create(lpId);
    if (lpDevice == nullptr) return true;
    dd::Caps driverCaps;
    dd::Caps emulationCaps;
    if (dd::GetCaps(lpDevice, driverCaps, emulationCaps) &&
        (driverCaps.dwCaps & dd::DDCAPS_3D) != 0 &&
        (driverCaps.ddsCaps & dd::DDSCAPS_TEXTURE) != 0) {
        *lplpDevice = lpDevice;
        // Returning false ends the enumeration with this device kept; a device lacking either
        // capability is released and the next is tried.
        return false;
    }
    dd::Release(lpDevice);
    return true;
}

int DDInitFullScreen(HWND hWnd) {
    DDObject = ChooseDevice();
    if (DDObject == nullptr) return 0;
    if (!dd::SetExclusive(DDObject, hWnd)) return FailFullScreen(hWnd, kFullScreenError);
    // The logical frame the window was made with: 640 x 480, or the wide frame.
    VINFO* lpVInfo = GetVInfo();
    // 16 bits per pixel at the screen size VINFO holds.
    if (!dd::SetDisplayMode(DDObject, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight, 16))
        return FailFullScreen(hWnd, kDisplayModeError);
    DDPrimary = dd::CreateFlippingPrimary(DDObject);
    if (DDPrimary == nullptr) return FailFullScreen(hWnd, kPrimaryError);
    // The back buffer comes from the flipping primary instead of being made separately.
    DDBack = dd::GetAttachedBackBuffer(DDPrimary);
    if (DDBack == nullptr) return FailFullScreen(hWnd, kBackBufferError);
    return 1;
}

int DDInitWindow(HWND hWnd) {
    VINFO* lpVInfo = GetVInfo();
    DDObject = ChooseDevice();
    if (DDObject == nullptr) return 0;
    dd::SetNormal(DDObject, hWnd);
    DDPrimary = dd::CreateDesktopPrimary(DDObject);
    if (DDPrimary == nullptr) return FailWindow(hWnd, kPrimaryError);
    DDClipper = dd::CreateClipper(DDObject);
    dd::SetClipperWindow(DDClipper, hWnd);
    dd::SetClipper(DDPrimary, DDClipper);
    DebugTrace("SCRN_WIDTH => %d / SCRN_HEIGHT => %d", lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    DDBack = dd::CreateOffscreen(DDObject, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    // This failure shows no box but still releases what was made.
    if (DDBack == nullptr) return FailWindow(hWnd, nullptr);
    return 1;
}

void DDReleaseFullScreen(HWND hWnd) {
    if (DDObject == nullptr) return;
    // The slots go first; then the display mode is restored and exclusive mode left before the
    // surfaces and device are released.
    DDReleasePictureSlots();
    dd::RestoreDisplayMode(DDObject);
    dd::SetNormal(DDObject, hWnd);
    // ReleaseSurface nulls each pointer, so a second call finds nothing to free.
    ReleaseSurface(DDBack);
    ReleaseSurface(DDPrimary);
    dd::Release(DDObject);
    DDObject = nullptr;
}

int DDReleaseWindow() {
    // Nothing made counts as success; the result is 1 in every case.
    if (DDObject == nullptr) return 1;
    DDReleasePictureSlots();
    if (DDClipper != nullptr) {
        dd::Release(DDClipper);
        DDClipper = nullptr;
    }
    ReleaseSurface(DDBack);
    ReleaseSurface(DDPrimary);
    dd::Release(DDObject);
    DDObject = nullptr;
    return 1;
}

void DDRecoverSurfaceLost(HWND hWnd) {
    DebugTrace("DDRecoverSurfaceLost(%p)", static_cast<void*>(hWnd));
    dd::Restore(DDPrimary);
    dd::Restore(DDBack);
    // Every slot surface is restored, but only slots with a stored file name are redrawn.
    for (int i = 0; i < nPictureSlotCount && lpPictureSlot != nullptr; i++) {
        dd::Restore(lpPictureSlot[i].lpSurface);
        if (lpPictureSlot[i].szFileName[0] != '\0') {
            // The placement is the same as before; the shown picture's rectangle stays as it is.
            int x = 0;
            int y = 0;
            int cx = 0;
            int cy = 0;
            // Each reload also starts a prefetch of the next picture, and reloading slot 0
            // refreshes the caption date.
            DDLoadPicture(hWnd, i, lpPictureSlot[i].szFileName, &x, &y, &cx, &cy);
        }
    }
}
