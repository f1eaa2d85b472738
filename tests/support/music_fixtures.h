// Sound fixtures made by the tests: tones as WAV, a one-note MIDI file, an MP3 encoded with
// lame, and a CD image (.cue + .bin) of short tracks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

// A WAV file of a sine tone (16-bit stereo, 44.1 kHz).
void WriteToneWav(const std::string& path, double seconds = 0.2, double frequency = 440.0);

// A Standard MIDI File with one note of about `seconds`.
void WriteOneNoteMidi(const std::string& path, double seconds = 0.2);

// An MP3 of a tone, encoded with lame; false when lame is missing or fails.
bool WriteToneMp3(const std::string& path, double seconds = 0.2);

// A CD image: `folder`/disc.cue and disc.bin, one audio track per entry of `sectors` (75
// sectors a second), each a tone of its own pitch. Returns the .cue path.
std::string WriteCdImage(const std::string& folder, const std::vector<int>& sectors);

// True when the 16-bit samples of the file (after `skip` bytes) are not all near zero.
bool HasSound(const std::string& path, size_t skip = 0);

}  // namespace vxtest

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
