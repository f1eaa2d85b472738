// The slideshow step: one turn of the show, called once per idle turn of the frame loop.
#pragma once

#include <cstdint>

#include "core/vinfo.h"
#include "display/transition.h"

// Advances the show by one turn: the first turn's preparation, a turn of the change, the hold,
// or the idle screen when there is no picture. Returns 1 (the loop ignores it).
int ScreenSaverStep(HWND hWnd);

// The full-screen window's logical frame changed size or pixel ratio (nScrnWidth and nScrnHeight
// already hold the new size): the display set-up and the picture slots are made again for it,
// and the picture on show is loaded again, placed in the new frame and drawn with its caption.
// A change under way ends with its picture whole, and its hold begins. 1, or 0 when the display
// cannot be made again (nothing is left made then).
int ScreenSaverFrameChanged(HWND hWnd);

// Milliseconds from now during which every turn of the step would only look at the clock: what
// is left of the hold or of the idle screen's dark seconds, STEP_QUIET_FOREVER for an effect that
// is none of the three (nothing is ever drawn), 0 when the next turn has work (the first turn, a
// change, the idle screen's fade, the turn that ends the hold).
uint32_t ScreenSaverQuietTime();

// Where the show of pictures stands.
enum class StepPhase {
    kPreparing,  // the first turn's preparation has not yet succeeded
    kReady,      // the next turn begins a change
    kChanging,   // a picture is being brought in over several turns
    kHolding,    // a finished picture is held
};
StepPhase ScreenSaverPhase();

// The tick at which the picture on show became whole (the hold counts from it).
uint32_t ScreenSaverShowTick();

// Marks the current picture complete: the hold starts now.
void StartPictureWait();

// One step of the idle fade: 0, 1, ..., 255, 254, ..., 0, 1, ...
void StepIdleColor(int& nColor, int& bIncFlag);

// Puts the step's own state back to the start of a run (tests run many shows in one process).
void ResetScreenSaverStep();
