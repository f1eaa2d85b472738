#include "core/services.h"

#include "core/dd_objects.h"
#include "platform/display.h"
#include "platform/system.h"

int ErrorMessageBox(HWND hOwner, const char* lpszText) {
    if (DDObject != nullptr) platform::display::FlipToGDISurface(DDObject);
    platform::system::MessageBox(hOwner, lpszText, "Vellora-DX", platform::system::BoxStyle::Ok);
    return 0;
}

void DebugTrace(const char* /*lpszFormat*/, ...) {}
