#include "display/slideshow.h"

int ScreenSaverStep(HWND /*hWnd*/) { return 1; }
