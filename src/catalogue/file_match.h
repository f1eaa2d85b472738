// Which directory entries a folder search takes.
#pragma once

// 1 when the entry is a file (not a folder, not "." or "..") whose extension, the text after
// the last dot of its name, equals lpszExt without regard to ASCII case; otherwise 0.
int IsMatchFile(const char* lpszName, int bDirectory, const char* lpszExt);

// Compares two texts with ASCII A-Z taken as a-z and every other byte as it is (unsigned);
// negative, zero or positive.
int CompareNoCase(const char* lpszLeft, const char* lpszRight);
