// Display set-up, release and recovery of lost surfaces.
#pragma once

#include "core/vinfo.h"
#include "platform/display.h"

// Called once per display device while choosing one: keeps the first device that offers 3D
// hardware with texture surfaces in *context (a Device**) and stops; false stops.
bool DDEnumCallback(const platform::display::DeviceId* lpId, const char* lpszDescription,
                    const char* lpszName, void* lpContext);

// The full-screen set-up: 640 x 480 at 16 bits, primary with its back buffer. 1, or 0 on
// failure (with nothing left made).
int DDInitFullScreen(HWND hWnd);

// The window set-up of the preview: primary with a clipper on the window, back surface of
// nScrnWidth x nScrnHeight. 1, or 0 on failure (with nothing left made).
int DDInitWindow(HWND hWnd);

// Release everything the set-ups made and the picture slots; safe to call twice or with
// nothing made.
void DDReleaseFullScreen(HWND hWnd);
int DDReleaseWindow();

// Restores the lost surfaces and reloads the picture slots from their files.
void DDRecoverSurfaceLost(HWND hWnd);
