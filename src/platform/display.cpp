#include "platform/display.h"

namespace platform::display {

void FlipToGDISurface(Device* /*device*/) {}

}  // namespace platform::display
