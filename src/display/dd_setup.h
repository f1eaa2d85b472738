// Display set-up, release and recovery of lost surfaces.
#pragma once

#include "host/vinfo.h"

// The full-screen set-up: 640 x 480 at 16 bits, primary and back surfaces. 1, or 0 on failure.
int DDInitFullScreen(HWND hWnd);

// The window set-up of the preview: primary with a clipper on the window, back surface of the
// window's client size. 1, or 0 on failure.
int DDInitWindow(HWND hWnd);

// Release everything the set-ups made; safe to call twice or with nothing made.
void DDReleaseFullScreen();
void DDReleaseWindow();

// Restores the lost surfaces and reloads the picture slots from their files.
void DDRecoverSurfaceLost();
