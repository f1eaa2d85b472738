// Inside the music device: what the command interpreter asks of a back end's device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::mci {

// Called once when a started piece stops by itself: failed is true when reading broke off.
// May run on the audio thread.
using EndedFn = std::function<void(bool failed)>;

class Device {
public:
    virtual ~Device() = default;
    // Starts playing; tracks apply to the CD (-1 = from the start / to the end). 0 or an error.
    virtual uint32_t Play(int nFrom, int nTo, EndedFn onEnded) = 0;
    // Stops playing; the ended function of the stopped piece is not called.
    virtual void Stop() = 0;
    // CD only: the number of tracks (0 for files) and the track playing (1 when stopped).
    virtual int TrackCount() const { return 0; }
    virtual int CurrentTrack() const { return 1; }
    virtual bool IsPlaying() const = 0;
};

// Real back ends; each returns 0 with the device, or an error code.
uint32_t OpenMixerFile(const std::string& path, std::unique_ptr<Device>& device);
uint32_t OpenCdAudio(const std::string& element, std::unique_ptr<Device>& device);

// The single audio output shared by files and CD (mci_mixer.cpp).
namespace mixer {
// Starts SDL audio and the mixer on first use; false when there is no audio output.
bool OpenAudio();
// Closes the mixer and SDL audio (nothing may be playing).
void CloseAudio();
// Plays the music (a Mix_Music*) for `owner`, halting whatever played before; onEnded runs
// when it plays to its end. False when the mixer refuses it.
bool Start(void* music, const void* owner, EndedFn onEnded);
// Halts the music when `owner` is the one playing; its ended function is dropped first.
void Halt(const void* owner);
// True while `owner`'s music plays.
bool IsPlaying(const void* owner);
}  // namespace mixer

}  // namespace platform::mci
