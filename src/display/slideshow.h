// The slideshow step: one turn of the show, called once per idle turn of the frame loop.
#pragma once

#include <cstdint>

#include "core/vinfo.h"

// Advances the show by one turn: the first turn's preparation, the change with its effect,
// the hold, or the idle screen when there is no picture. Returns 1 (the loop ignores it).
int ScreenSaverStep(HWND hWnd);

// The full-screen window's logical frame changed size or pixel ratio (nScrnWidth and nScrnHeight
// already hold the new size): the display set-up and the picture slots are made again for it,
// and the picture on show is loaded again, placed in the new frame and drawn with its caption.
// A wipe under way ends with its picture whole, and its hold begins. 1, or 0 when the display
// cannot be made again (nothing is left made then).
int ScreenSaverFrameChanged(HWND hWnd);

// ScreenSaverQuietTime when no later turn will ever draw.
constexpr uint32_t STEP_QUIET_FOREVER = 0xFFFFFFFF;

// Milliseconds from now during which every turn of the step would only look at the clock: what
// is left of the hold, STEP_QUIET_FOREVER for an effect that is neither of the two (nothing is
// ever drawn), 0 when the next turn has work (the first turn, a change, a wipe, the idle screen,
// the turn that ends the hold).
uint32_t ScreenSaverQuietTime();

// Plain change to the next picture, in one turn.
void ChangePicture(VINFO* lpVInfo);

// One turn of the wipe in to the right; its first turn loads the next picture.
void WipeInRightPicture(VINFO* lpVInfo);

// Marks the current picture complete: the hold starts now.
void StartPictureWait();

// Moves nPicturePos to the next picture (wrapping to 0) and records it in the INI file.
void AdvancePicturePos(VINFO* lpVInfo);

// One step of the idle fade: 0, 1, ..., 255, 254, ..., 0, 1, ...
void StepIdleColor(int& nColor, int& bIncFlag);

// Puts the step's own state back to the start of a run (tests run many shows in one process).
void ResetScreenSaverStep();
