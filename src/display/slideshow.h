// The slideshow step: one turn of the show, called once per idle turn of the frame loop.
#pragma once

#include <cstdint>

#include "core/vinfo.h"

// Advances the show by one turn: the first turn's preparation, the change with its effect,
// the hold, or the idle screen when there is no picture. Returns 1 (the loop ignores it).
int ScreenSaverStep(HWND hWnd);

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
