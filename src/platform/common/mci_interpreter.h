// Inside the music device: the command interpreter both back ends share, and what it asks of
// a back end's devices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
struct Window;
}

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

// The back end's real devices, opened while no Recorder is installed; each returns 0 with the
// device, or an error code.
uint32_t OpenMixerFile(const std::string& path, std::unique_ptr<Device>& device);
uint32_t OpenCdAudio(const std::string& element, std::unique_ptr<Device>& device);

namespace interpreter {
// Runs one command as SendString promises.
uint32_t Send(const char* command, char* answer, unsigned answerSize, Window* callback);
// Closes every open device (their pending notices are posted as aborted).
void CloseAll();
// True while a Recorder is installed.
bool Recording();
}  // namespace interpreter

}  // namespace platform::mci
