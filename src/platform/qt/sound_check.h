// Checks of a music file's own structure, made before the mixer sees the file: SDL_mixer takes
// a header's counts and sizes on trust, and a WAV with 0 channels ends the program inside it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform::mci {

enum class SoundKind { kNone, kWav, kMidi, kMp3, kOggVorbis, kOpus, kFlac };

// The kind told from the open file's content: a RIFF WAVE, a Standard MIDI File (bare or in a
// RIFF RMID), an Ogg stream whose first packet is a Vorbis or Opus identification header, FLAC
// (its "fLaC" mark, after an ID3v2 tag if one leads), or MPEG audio (ID3 tag or frame sync);
// kNone for anything else.
SoundKind DetectSoundKind(int fd);

// True when the open file of that kind is whole and sane: a WAV's format chunk has channels, a
// sample rate and a block alignment, and its data chunk ends within the file; a MIDI file has
// a non-zero division and every track ends within the file; an MP3's ID3v2 tag ends within it;
// an Ogg stream's first page holds the whole identification header, with channels and a rate;
// a FLAC file starts with STREAMINFO and its metadata blocks end within the file.
bool SoundFileSound(int fd, SoundKind kind);

}  // namespace platform::mci
