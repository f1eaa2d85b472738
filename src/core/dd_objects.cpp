/*
 * Definitions of the shared display objects; each starts null.
 */
#include "core/dd_objects.h"

platform::display::Device* DDObject = nullptr;
platform::display::Surface* DDPrimary = nullptr;
platform::display::Surface* DDBack = nullptr;
platform::display::Clipper* DDClipper = nullptr;
