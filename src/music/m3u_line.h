// Reading play-list lines in bounded memory, whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads the next line of the play list into lpszLine (nSize bytes of room, at least 1). LF, CR LF
// and CR CR LF (a list written with "\r\n" in text mode on Windows) end a line; bytes beyond
// nSize - 1 are read and dropped, so a line of any length costs no more memory. A 0x1A byte (the
// end-of-file mark of Windows text files) ends the list: the line before it is still returned,
// and every later call returns 0. 1 with a line (possibly empty), 0 at the end of the list.
int ReadPlayListLine(FILE* fp, char* lpszLine, size_t nSize);
