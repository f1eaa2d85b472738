/*
 * Test support for the music code. A message window records each MCI notice and starts the next
 * track on a success notice. PumpMessages and WaitForMusicNotices drain the platform queue until
 * enough notices arrive, and MusicRun gives each test a fresh VInfo bound to that window.
 */
#include "support/music_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/test_support.h"

namespace vxtest {
namespace {
std::vector<uintptr_t> g_musicNotices;

intptr_t MusicWindowProc(platform::Window*, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message != platform::MM_MCINOTIFY) return 0;
    g_musicNotices.push_back(wParam);
    if (wParam == platform::mci::MCI_NOTIFY_SUCCESSFUL) PlayMCINext();
    return 0;
}
}  // namespace

platform::Window* CreateMusicWindow() {
    // Notices are cleared per window, so counts passed to WaitForMusicNotices start from zero for
    // each test.
    g_musicNotices.clear();
    return platform::window::CreateMessageWindow(MusicWindowProc);
}

std::vector<uintptr_t>& MusicNotices() {
    return g_musicNotices;
}

void PumpMessages() {
    platform::Message m;
    while (platform::messages::Peek(m)) platform::messages::Dispatch(m);
}

bool WaitForMusicNotices(size_t count) {
    return WaitUntil([&] {
        PumpMessages();
        return g_musicNotices.size() >= count;
    });
}

void MusicRun::SetUp() {
    // The dummy SDL driver lets playback run with no audio device; MCI state and queued messages
    // left by an earlier test are cleared before the VInfo is rebuilt.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::mci::Shutdown();
    platform::messages::Clear();
    InitVInfo();
    v = GetVInfo();
    v->hWnd = CreateMusicWindow();
    v->nMaxSearchFileNum = 1000;
}

void MusicRun::TearDown() {
    // Music is closed only while nPlaySoundFlag is 1, before the MCI layer shuts down and the
    // VInfo is released.
    if (v->nPlaySoundFlag == 1) CloseMCI();
    platform::mci::Shutdown();
    ReleaseVInfo();
}

void MusicRun::SetFolder(const std::string& folder) {
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "%s", folder.c_str());
}

}  // namespace vxtest
