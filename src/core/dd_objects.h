// The display objects of the run: one device, the primary and back surfaces, and the clipper
// of the window set-up. The display set-up makes and releases them; they live here, beside
// VInfo, because the error box must reach the device from every part of the show.
#pragma once

#include "platform/display.h"

extern platform::display::Device* DDObject;
extern platform::display::Surface* DDPrimary;
extern platform::display::Surface* DDBack;
extern platform::display::Clipper* DDClipper;
