// Background music: the pieces of the music folder, its play lists or an audio CD, played one
// after another through the music device, each started when the last one's success notice
// arrives.
#pragma once

// The device alias every command uses.
extern const char* const MCI_ALIAS;

// Builds the SoundList (or reads the CD), orders it and starts the first piece.
void InitMCIInfo();

// Opens and plays the entry at nSoundPos (files) or the first play-list entry (M3U).
void PlayMCISoundFile();

// After a piece ended successfully: closes it and plays the next one, wrapping to the start.
void PlayMCINext();

// Stops the playing piece and closes every device (end of the run).
void CloseMCI();
