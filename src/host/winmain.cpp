// Flow of control of a run:
//   InitVInfo and the settings; the single-instance lock (a second copy ends here with 0);
//   the run mode from the first argument (or hack mode, as screen-saver daemons start their
//   display modes: the full-screen show inside their window, with a lock per window and one
//   music for all; a settings program's preview pane has none). Configure mode shows the settings
//   dialog and ends. Otherwise the drawing window (full-screen pop-up, or a child of the preview
//   pane) and its display set-up are made, the picture list is built, and the frame loop runs until
//   the window's end posts WM_QUIT: input or a termination signal posts WM_CLOSE, which releases
//   the display and destroys the window; WM_DESTROY closes the music, releases VInfo and posts
//   WM_QUIT. A preview's window is also destroyed when the window holding it goes.
#include "host/winmain.h"

#include <cstdlib>
#include <string>

#include "app/start_log.h"
#include "app/vellora.h"
#include "core/dd_objects.h"
#include "core/services.h"
#include "dialogs/config_dialog.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "host/frame_loop.h"
#include "host/run_mode.h"
#include "host/windows.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/settings.h"

namespace {

constexpr const char* kProductName = "Vellora-DX";
constexpr const char* kWindowError = "Window 生成エラー";
constexpr const char* kNoLockText =
    "二重起動防止のロックファイルを作成または使用できないため、ロックなしで動作します "
    "($XDG_RUNTIME_DIR, $TMPDIR/vellora-dx-<uid>, /tmp/vellora-dx-<uid>)";
constexpr const char* kNoDisplayText = "ディスプレイに接続できません: ";

int g_module;                   // stands for the module instance; only its identity matters
int g_bTerminationPending = 0;  // a termination signal came before the window existed
int g_bConfiguring = 0;         // the settings dialog runs (it re-initialises VInfo itself)

// A termination signal (a daemon stopping its screen saver) ends the run as closing its window
// or cancelling its dialog does, so the music stops and the settings are kept.
void OnTerminationRequest() {
    VINFO* lpVInfo = GetVInfo();
    if (g_bConfiguring) {
        platform::dialog::CancelAll();
    } else if (lpVInfo->hWnd != nullptr) {
        platform::messages::Post(lpVInfo->hWnd, platform::WM_CLOSE, 0, 0);
    } else {
        lpVInfo->bEndFlag = 1;  // a search under way stops; the window closes once it exists
        g_bTerminationPending = 1;
    }
}

// Reports the failure (when there is a message), releases VInfo and gives the exit status 0.
int ErrorEnd(HWND hWnd, const char* lpszMessage) {
    if (lpszMessage != nullptr) ErrorMessageBox(hWnd, lpszMessage);
    DebugTrace("%s[%d] エラー 終了", "korvoDXSDK", __LINE__);
    ReleaseVInfo();
    return 0;
}

// Makes the preview child window and its display set-up; 0 and the error end on failure.
int StartPreview(unsigned long hParent, HWND* lphWnd) {
    VINFO* lpVInfo = GetVInfo();
    int nWidth = 0;
    int nHeight = 0;
    platform::window::ForeignClientSize(hParent, nWidth, nHeight);
    lpVInfo->nScrnWidth = nWidth;
    lpVInfo->nScrnHeight = nHeight;
    DebugTrace("PARENTWND => %lu / WIDTH => %d / HEIGHT => %d", hParent, nWidth, nHeight);
    if (!CreatePreviewWindow(lpVInfo->hInst, hParent, lphWnd))
        return ErrorEnd(nullptr, kWindowError);
    DebugTrace("WINDOW生成OK => %p", static_cast<void*>(*lphWnd));
    if (!DDInitWindow(*lphWnd)) return ErrorEnd(*lphWnd, DISPLAY_INIT_ERROR);
    DebugTrace("DD生成OK => %p", static_cast<void*>(*lphWnd));
    platform::window::Show(*lphWnd);
    return 1;
}

// The single-instance lock: one for the show, preview and settings together; in hack mode one
// for the daemon's window, so the daemon can run one show a monitor. 0 when another process
// holds it.
int TakeInstanceLock(unsigned long hHackWindow) {
    std::string name = kProductName;
    // A daemon's windows come and go with each activation: their locks leave no file behind.
    platform::system::LockFile file = platform::system::LockFile::Kept;
    if (hHackWindow != 0) {
        name += "-window-" + std::to_string(hHackWindow);
        file = platform::system::LockFile::RemovedOnRelease;
    }
    switch (platform::system::AcquireInstanceLock(name.c_str(), &GetVInfo()->hMutex, file)) {
        case platform::system::LockResult::Taken:
            return 1;
        case platform::system::LockResult::HeldElsewhere:
            return 0;
        case platform::system::LockResult::Unavailable:
            // Better a second copy now and then than no screen saver at all.
            platform::system::ReportProblem(kNoLockText);
            return 1;
    }
    return 1;
}

// The pictures alone: no music, and the settings file (the only thing a show writes is its
// position) left as it is.
void ShowPicturesAlone() {
    GetVInfo()->nSoundMedia = SOUND_MEDIA_NONE;
    SetReadFilePosSaving(0);
}

// Of the shows a daemon runs at once (one a monitor), the first to take the music lock plays
// the music and keeps the position; the others show the pictures alone. A settings program's
// preview pane never takes the lock, so the daemon's own show keeps the music.
void ShareMusic(int bPane) {
    static platform::system::InstanceLock* hMusicLock = nullptr;  // held until the process ends
    std::string name = std::string(kProductName) + "-music";
    if (bPane || platform::system::AcquireInstanceLock(name.c_str(), &hMusicLock) ==
                     platform::system::LockResult::HeldElsewhere) {
        ShowPicturesAlone();
    }
}

// Makes the show's window inside the daemon's and the full-screen display set-up.
int StartHack(unsigned long hTarget, HWND* lphWnd) {
    if (!CreateHackWindow(GetVInfo()->hInst, hTarget, lphWnd)) return ErrorEnd(nullptr, nullptr);
    TakeFrameSize(*lphWnd);
    if (!DDInitFullScreen(*lphWnd)) return ErrorEnd(*lphWnd, DISPLAY_INIT_ERROR);
    platform::window::Show(*lphWnd);
    return 1;
}

// Makes the full-screen window and its display set-up; 0 and the error end on failure.
int StartFullScreen(HWND* lphWnd) {
    if (!CreateFullWindow(GetVInfo()->hInst, lphWnd)) return ErrorEnd(nullptr, kWindowError);
    StartMark("window");
    TakeFrameSize(*lphWnd);
    if (!DDInitFullScreen(*lphWnd)) return ErrorEnd(*lphWnd, DISPLAY_INIT_ERROR);
    platform::window::Show(*lphWnd);
    StartMark("display");
    return 1;
}

// True when the command line asks for a window (every mode but an unknown argument's quiet end).
int AsksForWindow(int argc, char** argv) {
    if (argc > 1 && IsHackArgument(argv[1])) return 1;
    return GetRunMode(argc, argv) != MODE_OTHER;
}

// Without a display no mode can run; the user learns why instead of meeting a silent end.
int NoDisplayEnd() {
    const char* lpszDisplay = std::getenv("DISPLAY");
    const std::string name =
        lpszDisplay != nullptr && lpszDisplay[0] != '\0' ? lpszDisplay : "($DISPLAY が空です)";
    platform::system::ReportProblem(kNoDisplayText + name);
    ReleaseVInfo();
    return 1;
}

// The show's calls, with the start-up trace's marks after the first turn's step (the first
// picture loaded and drawn) and its present.
FrameCalls TracedFrameCalls(HWND hWnd) {
    FrameCalls calls = ShowFrameCalls(hWnd);
    // Without the trace the frame loop's present stays the plain one.
    if (!StartLogOn()) return calls;
    calls.present = [present = calls.present, bFirst = true]() mutable {
        if (bFirst) StartMark("decode");
        present();
        if (bFirst) StartMark("present");
        bFirst = false;
    };
    return calls;
}

int Run(int argc, char** argv) {
    StartMark("main");
    InitVInfo();
    const bool bWindowSystem = platform::system::OpenWindowSystem();
    StartMark("connection");
    platform::system::SetTerminationHandler(OnTerminationRequest);
    InitKorvoDXSDK();
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->hInst = &g_module;
    DebugTrace("hInst => %p", lpVInfo->hInst);

    unsigned long hHackWindow = 0;
    int bPane = 0;
    const int bHack = GetHackWindow(argc, argv, &hHackWindow, &bPane);
    if (!TakeInstanceLock(bHack ? hHackWindow : 0)) return 0;
    StartMark("settings");
    if (!bWindowSystem) return AsksForWindow(argc, argv) ? NoDisplayEnd() : 0;

    unsigned long hParent = 0;
    if (bHack) {
        // The full-screen show, in the daemon's window.
        lpVInfo->nRunMode = MODE_SCREENSAVER;
        ShareMusic(bPane);
    } else {
        lpVInfo->nRunMode = GetRunMode(argc, argv);
        switch (lpVInfo->nRunMode) {
            case MODE_CONFIG:
                g_bConfiguring = 1;
                ShowConfigDialog(lpVInfo->hInst);
                return 1;
            case MODE_PREVIEW:
                hParent = GetPreviewParent(argc, argv);
                break;
            case MODE_SCREENSAVER:
                break;
            default:
                return 0;
        }
    }

    lpVInfo->hBlackBrush = platform::gdi::CreateSolidBrush(platform::gdi::Rgb(0, 0, 0));
    HWND hWnd = nullptr;
    int nStarted = bHack          ? StartHack(hHackWindow, &hWnd)
                   : hParent != 0 ? StartPreview(hParent, &hWnd)
                                  : StartFullScreen(&hWnd);
    if (!nStarted) return 0;

    lpVInfo->hWnd = hWnd;
    if (g_bTerminationPending) platform::messages::Post(hWnd, platform::WM_CLOSE, 0, 0);
    CreateKorvoDXSDK();
    StartMark("list");
    if (DDBack == nullptr || lpVInfo->hWnd == nullptr) {
        DebugTrace("%s[%d] 生成エラー！！=> DD(%d)/WND(%d)", "korvoDXSDK", __LINE__,
                   DDBack != nullptr, lpVInfo->hWnd != nullptr);
        return ErrorEnd(nullptr, nullptr);
    }
    if (lpVInfo->nRunMode != MODE_PREVIEW && !bHack) platform::window::ShowCursor(false);
    // The first picture is read and decoded while the window comes up and the show prepares.
    DDPrefetchNextPicture(hWnd);

    RunFrameLoop(TracedFrameCalls(hWnd));
    DebugTrace("%s[%d] 正常終了", "korvoDXSDK", __LINE__);
    return 1;
}

}  // namespace

int WinMain(int argc, char** argv) {
    // The runtime outlives the run and ends its background work before anything static goes.
    platform::Runtime runtime;
    return runtime.Finish(Run(argc, argv));
}
