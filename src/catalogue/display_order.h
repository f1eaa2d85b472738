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

// Puts a non-empty picture list in the order nDisplayOrder asks for: 0 name order and 2
// random order, both from the first picture (nPicturePos -1); any other value name order
// continuing at the stored nPicturePos.
void ApplyPictureOrder();

// The runtime's classic random generator: state = state * 214013 + 2531011, and each draw
// yields (state >> 16) & 0x7FFF, so a seed gives the same sequence as it always has.
void SeedRandom(unsigned int nSeed);
int NextRandom();
