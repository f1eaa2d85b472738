// Picture loading and placement: pictures decoded into off-screen picture slots, scaled down
// to fit and centred on black, and slots copied onto the back surface.
#pragma once

#include <string>

#include "core/vinfo.h"
#include "platform/display.h"
#include "platform/picture.h"

// One off-screen picture surface and the path of the picture it holds (empty when none).
struct PictureSlot {
    platform::display::Surface* lpSurface;
    char szFileName[MAX_PATH_BUFFER];
};

// The slots of the show: slot 0 takes every new picture, slot 1 is the wipe's work surface.
extern PictureSlot* lpPictureSlot;
extern int nPictureSlotCount;

// A picture file held open for the decoder, which reads its bytes as it needs them.
using HGLOBAL = platform::picture::File*;

// Opens the file for the decoder (freed with platform::picture::CloseFile). 1, or 0 with
// *lphGlobal null when it cannot be opened, is no regular file or is too large to be a
// picture; a pipe or device is refused without waiting.
int LoadFileToHGlobal(const char* lpszFileName, HGLOBAL* lphGlobal);

// Decodes the file's header into a picture, replacing (and freeing) the one *lplpPicture held.
// 1, or 0 leaving *lplpPicture as it was.
int LoadPictureFromFile(const char* lpszFileName, platform::picture::Picture** lplpPicture);

// Starts reading and decoding the picture the show changes to next (the one after nPicturePos)
// in the background, for the window's slots, so the change finds it ready. Does nothing without
// a picture list or a back surface.
void DDPrefetchNextPicture(HWND hWnd);

// Loads the picture into slot n, scaled down to fit the window's client area and centred on
// black; the placement goes to the four outputs. In a frame wider than 640 the picture is
// placed whole in the screen's device pixels, pixel for pixel when it has the screen's size,
// and the outputs are the logical rectangle around it. An empty path: 1 with nothing touched. 0
// with the slot and the outputs unchanged when the file does not load.
int DDLoadPicture(HWND hWnd, int n, const char* lpszFileName, int* lpX, int* lpY, int* lpWidth,
                  int* lpHeight);

// Copies (left, top)-(right, bottom) of slot n onto DDBack at (dx, dy), clipped to the window's
// client area; a lost surface starts the recovery.
void DDDrawPicture(HWND hWnd, int n, int dx, int dy, int left, int top, int right, int bottom);

// Fills the main window's client rectangle of DDBack with black; the fill's result.
int32_t DDClearBack();

// Makes nCount black slots of the window's client size. 1, or 0 with nothing left allocated.
int DDCreatePictureSlots(HWND hWnd, int nCount);

// Releases every slot's surface and the slot array; safe with none made.
void DDReleasePictureSlots();

// The window's client width and height.
void GetClientSize(HWND hWnd, int* lpWidth, int* lpHeight);
