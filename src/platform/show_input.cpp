// Input of the show window, turned into the messages the window procedures handle.
#include <QEvent>

#include "platform/show_window_internal.h"

namespace platform::window {

bool TranslateInput(Window* /*record*/, QEvent* /*event*/) {
    // Mouse, key, activation and close events reach the procedures once the window
    // procedures handle them; until then Qt's own handling applies.
    return false;
}

}  // namespace platform::window
