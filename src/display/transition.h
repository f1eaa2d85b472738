// How the next picture comes onto the screen: one object per effect, turned by the slideshow
// step until the picture is whole, when the hold begins.
#pragma once

#include <cstdint>
#include <memory>

#include "core/vinfo.h"

class Transition {
public:
    virtual ~Transition() = default;
    // One turn of the change; on its first turn it loads the next picture. True when this turn
    // made the picture whole.
    virtual bool Turn(VINFO* lpVInfo) = 0;
    // Milliseconds from now during which turns would draw nothing: 0 while there is work,
    // STEP_QUIET_FOREVER for a change that never draws.
    virtual uint32_t QuietTime() const { return 0; }
    // True while a picture is loaded and not yet whole.
    virtual bool InProgress() const { return false; }
    // The frame was made again under a change: it ends, its picture to be shown whole.
    virtual void Finish() {}
};

// ScreenSaverQuietTime when no later turn will ever draw.
constexpr uint32_t STEP_QUIET_FOREVER = 0xFFFFFFFF;

// The change of the effect (EFFECT); one that is none of the three never draws anything.
std::unique_ptr<Transition> MakeTransition(int nEffect);

// Moves nPicturePos to the next picture (wrapping to 0) and records it in the INI file.
void AdvancePicturePos(VINFO* lpVInfo);

// Advances the position and loads that picture into slot 0; DDLoadPicture's result.
int LoadNextPicture(VINFO* lpVInfo);

// What a picture's change brings in: its own rectangle, or with the softened background the
// whole client area, which the background fills.
platform::Rect ChangedArea(const VINFO* lpVInfo);

// Plain change to the next picture, in one turn: the back surface is cleared and the picture
// drawn on it with its caption. 1 when the picture is on show, 0 when it did not load.
int ChangePicture(VINFO* lpVInfo);
