#include "display/dd_setup.h"

#include "display/dd_objects.h"

platform::display::Device* DDObject = nullptr;
platform::display::Surface* DDPrimary = nullptr;
platform::display::Surface* DDBack = nullptr;

int DDInitFullScreen(HWND /*hWnd*/) { return 0; }

int DDInitWindow(HWND /*hWnd*/) { return 0; }

void DDReleaseFullScreen() {}

void DDReleaseWindow() {}

void DDRecoverSurfaceLost() {}
