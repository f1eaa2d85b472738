// Text on the back surface: the caption over each picture and the idle screen's lines.
#pragma once

#include "platform/geometry.h"

// Draws the file name (with the date taken and the music) at the top left and the position counter
// at the bottom right of DDBack, each with a one-pixel shadow in the inverted colour; nothing when
// the caption is off or the picture has no file-name part.
void DrawCaption();

// The rectangle one line of DrawMessageText at (x, y) takes: its text extent (empty without a
// back surface).
platform::Rect MessageTextRect(const char* lpszText, int nHeight, int x, int y);

// Draws one line in the bold Mincho face, cell height nHeight, at (x, y), transparently, in the
// colour (each of red, green and blue taken as its low 8 bits).
void DrawMessageText(const char* lpszText, int nHeight, int x, int y, int nRed, int nGreen,
                     int nBlue);
