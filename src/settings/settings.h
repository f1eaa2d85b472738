// Settings: the INI file beside the executable, read into VInfo and written back.
#pragma once

#include <cstddef>

// Reads every SYSTEM key (with the two range checks), the DISPLAY switches and the caption font
// into VInfo.
void ReadIniFile();

// Fills the caption font with the built-in 12-point italic Gothic face in white.
void SetDefaultCaptionFont();

// Makes hFont from lfFont and selects it into the window's device context (hOldFont keeps the
// one it replaced).
void CreateCaptionFont();

// The INI path: the executable's folder and base name with ".ini"; where that folder cannot
// be written, $XDG_CONFIG_HOME/vellora-dx/<name>.ini. Decided once, from the executable's path
// at start-up, so replacing the executable while the program runs changes nothing.
void GetIniFileName(char* lpszBuffer, size_t nSize);

// Writes all 17 SYSTEM keys; a changed picture folder resets the stored position to -1 first.
// 1 when written; 0 when the file could not be written (or was not read, so is not written).
int WriteIniFile();

// Writes the DISPLAY switches SHARP, WIDE and PRINT_DATE from bSharp, bWide and bPrintDate, as
// 1 or 0 (the settings dialog's OK, after WriteIniFile; SYSTEM is left as it is); 1 when
// written, else 0.
int WriteDisplaySettings();

// Writes READ_FILE_POS from nPicturePos (never in the small preview, nor once turned off), at
// most once a second: a position that comes sooner is kept for the next write.
void WriteReadFilePos();

// Writes a position WriteReadFilePos kept back, if any (the show's normal end).
void FlushReadFilePos();

// Turns WriteReadFilePos on (1, the start) or off (0): of several shows at once, one keeps the
// position. Either way, as after ReadIniFile, the next position is written at once.
void SetReadFilePosSaving(int bSave);

// Frame period in milliseconds of each DRAW_SPEED index.
extern const int DrawSpeedPeriod[5];
