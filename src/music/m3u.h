// M3U play lists: each call yields the next entry to play, moving through the play lists of
// the SoundList in order and back to the first.
#pragma once

// Cuts a line end: of a text of length n >= 1, the byte at n - 1 becomes the terminator when it
// is CR or LF; then, if n >= 2, the byte at n - 2 likewise (whether or not the last was cut).
void TrimLineEnd(char* lpszText);

// 1 with the next entry's full path in szM3uSoundFileName, or 0 when none can be found within
// one pass over each play list. The open play list stays in fpM3u between calls.
int GetPlayM3USoundFileName();
