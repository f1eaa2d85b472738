// The slideshow step: one turn of the show, called once per frame.
#pragma once

#include "host/vinfo.h"

// Advances the show by one turn; returns 1 (its result is not used by the loop).
int ScreenSaverStep(HWND hWnd);
