#include "host/frame_loop.h"

void PresentBackSurface(HWND /*hWnd*/) {}
