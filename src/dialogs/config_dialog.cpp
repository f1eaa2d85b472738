#include "dialogs/config_dialog.h"

void ShowConfigDialog(void* /*hInstance*/) {}
