// Inside the platform layer: the Qt widget behind a running dialog, so that boxes and
// browsers opened by its procedure sit on top of it.
#pragma once

class QWidget;

namespace platform {
struct Window;
}

namespace platform::dialog {

// The dialog's widget, or nullptr when the window is not a running dialog.
QWidget* DialogWidget(Window* hDlg);

}  // namespace platform::dialog
