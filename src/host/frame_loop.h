// The frame loop: messages first, then one slideshow step, a present and the pacing sleep;
// while a picture is held, a wait for the next message or the hold's end instead.
#pragma once

#include <cstdint>
#include <functional>

#include "core/vinfo.h"

// Milliseconds measured for the last frame.
extern uint32_t dwLastFrameTime;

// What one turn of the loop calls; the show passes the real ones, tests their own.
struct FrameCalls {
    std::function<bool()> displayReady;  // the device, primary and back surfaces all exist
    std::function<void()> step;          // one slideshow step
    std::function<void()> present;       // the back surface to the screen
    // Milliseconds from now during which a step would only look at the clock
    // (platform::messages::kWaitForever: no step will ever draw again); 0 when the next has work.
    std::function<uint32_t()> quietTime;
};

// The calls of the real show for the window.
FrameCalls ShowFrameCalls(HWND hWnd);

// Runs until WM_QUIT is read. The period is read once at the start. While the step would only
// look at the clock, the loop waits for a message or the end of that time instead of turning.
void RunFrameLoop(const FrameCalls& calls);

// Copies the back surface to the window (full screen or preview); a lost surface is restored
// and nothing is retried in that frame.
void PresentBackSurface(HWND hWnd);

// The window's client rectangle in screen coordinates.
void GetClientScreenRect(HWND hWnd, platform::Rect* lpRect);
