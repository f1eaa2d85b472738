// The music window of the tests, and the sound files they play.
#pragma once

#include <cstdint>
#include <vector>

#include "sound_files.h"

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

}  // namespace vxtest
