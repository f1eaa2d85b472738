// Display order of the lists: name order and random order.
#pragma once

// qsort comparison of two list entries (pointers to paths): bytes compared unsigned, ASCII
// A-Z as a-z, and the folder separator '/' as the backslash (0x5C) it stands for.
int CompareFileName(const void* lpLeft, const void* lpRight);

void SortPictureList();
void SortSoundList();
void ShufflePictureList();
void ShuffleSoundList();
void ShuffleTrackOrder();

// The runtime's classic random generator: state = state * 214013 + 2531011, and each draw
// yields (state >> 16) & 0x7FFF, so a seed gives the same sequence as it always has.
void SeedRandom(unsigned int nSeed);
int NextRandom();
