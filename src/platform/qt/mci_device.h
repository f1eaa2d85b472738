// Inside the Linux music device: the audio output its devices share.
#pragma once

#include "platform/common/mci_interpreter.h"

namespace platform::mci {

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
