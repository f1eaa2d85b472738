// The music window of the tests, and the sound files they play.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/vinfo.h"
#include "sound_files.h"
#include "support/test_support.h"

namespace platform {
struct Window;
}

namespace vxtest {

// A message window standing in for the show's window: every MM_MCINOTIFY is recorded, and a
// success notice calls PlayMCINext as the show's window procedures do.
platform::Window* CreateMusicWindow();
std::vector<uintptr_t>& MusicNotices();

// Dispatches every queued message.
void PumpMessages();

// Pumps until `count` notices have arrived (deadline 10 s).
bool WaitForMusicNotices(size_t count);

// The real music code against the dummy audio driver: a fresh VInfo whose window is the music
// window above and whose music folder is set by SetFolder; music still playing is closed after.
class MusicRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void SetFolder(const std::string& folder);

    TempDir dir;
    VINFO* v = nullptr;
};

}  // namespace vxtest
