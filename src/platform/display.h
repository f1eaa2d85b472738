// The display device and its surfaces: pixel buffers the show draws into, copies between
// them, and the present of the back surface to the show window.
#pragma once

namespace platform::display {

struct Device;   // the display device of the show
struct Surface;  // a pixel buffer (primary, back, or a picture slot)

// Hands the screen back to the desktop so that a message box is visible over the show.
void FlipToGDISurface(Device* device);

}  // namespace platform::display
