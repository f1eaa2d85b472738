// The music device: an interpreter of MCI-style command strings (open, set, status, play, stop,
// close) over two back ends, SDL2_mixer for WAV/MIDI/MP3 files and libcdio for the cdaudio
// device, with completion notices posted to the callback window as MM_MCINOTIFY.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {
struct Window;
}

namespace platform::mci {

// wParam of MM_MCINOTIFY: how the piece played with "notify" ended.
enum : uintptr_t {
    MCI_NOTIFY_SUCCESSFUL = 1,
    MCI_NOTIFY_SUPERSEDED = 2,
    MCI_NOTIFY_ABORTED = 4,
    MCI_NOTIFY_FAILURE = 8,
};

// Error codes SendString returns (0 is success); GetErrorString has a text for each.
enum : uint32_t {
    MCIERR_UNRECOGNIZED_KEYWORD = 259,
    MCIERR_UNRECOGNIZED_COMMAND = 261,
    MCIERR_HARDWARE = 262,
    MCIERR_INVALID_DEVICE_NAME = 263,
    MCIERR_PARAM_OVERFLOW = 268,
    MCIERR_BAD_INTEGER = 270,
    MCIERR_MISSING_PARAMETER = 273,
    MCIERR_UNSUPPORTED_FUNCTION = 274,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_DEVICE_NOT_READY = 276,
    MCIERR_OUTOFRANGE = 282,
    MCIERR_BAD_TIME_FORMAT = 293,
    MCIERR_NO_CLOSING_QUOTE = 294,
    MCIERR_INVALID_FILE = 296,
};

// A path as a command names it: between double quotes, with each double quote inside it
// doubled, so a name holding blanks or quotes reaches the device unchanged.
std::string Quoted(const std::string& path);

// Runs one command (a quoted element reads back as Quoted wrote it). Returns 0 or an error code; an
// answer (status) goes into `answer` when it is not null, as a terminated text of at most
// answerSize - 1 characters. A "play ... notify" later posts exactly one MM_MCINOTIFY to `callback`
// (from the audio thread; the main thread handles it), with lParam the device's id.
uint32_t SendString(const char* command, char* answer, unsigned answerSize, Window* callback);

// Copies the text for an error code into `buffer` (cut to size - 1); false for a code with
// no text (the buffer then holds a text saying so).
bool GetErrorString(uint32_t error, char* buffer, unsigned size);

// Closes every device and the audio output; the next open starts the audio again (tests use
// it to change SDL's audio driver between cases). Safe to call at any time.
void Shutdown();

// Calls `listener` on the audio thread with each mixed output buffer (interleaved 16-bit
// stereo samples), for measurements; an empty function removes it.
void SetOutputListener(std::function<void(const int16_t* samples, size_t count)> listener);

// The test double behind the interpreter: while installed, the interpreter still parses and
// checks every command, but devices are simulated and the commands are recorded.
struct Recorder {
    std::vector<std::string> commands;  // every command text received, in order
    int nTracks = 0;                    // what a cdaudio device answers to "number of tracks"
    std::set<std::string> failOpen;     // elements (paths, drives) whose open fails
    bool failPlay = false;              // every play fails
};

// Routes the devices to the recorder; nullptr restores the real back ends (closing all).
void InstallRecorder(Recorder* recorder);

// Recorder only: the playing piece ends as if it had played to its end (its notice is posted).
void FinishPlaying();

}  // namespace platform::mci
