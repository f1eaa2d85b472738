// The settings dialog of the configure mode.
#pragma once

#include "host/vinfo.h"

// Shows the settings dialog modally; returns when it closes.
void ShowConfigDialog(void* hInstance);
