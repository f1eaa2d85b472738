/*
 * Two services. The error box first hands the display back to the desktop when a display device
 * exists. The trace formats a line and sends it to the debug output only when tracing is on.
 */
#include "core/services.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/dd_objects.h"
#include "platform/display.h"
#include "platform/system.h"

int ErrorMessageBox(HWND hOwner, const char* lpszText) {
    if (DDObject != nullptr) platform::display::FlipToGDISurface(DDObject);
    platform::system::MessageBox(hOwner, lpszText, "Vellora-DX", platform::system::BoxStyle::Ok);
    return 0;
}

void DebugTrace(const char* lpszFormat, ...) {
    if (!platform::system::TraceEnabled()) return;
    char szLine[1024];
    va_list args;
    va_start(args, lpszFormat);
    // Writes at most 1022 characters, so the newline and terminator that strcat adds always fit in
    // the 1024 bytes.
    std::vsnprintf(szLine, sizeof szLine - 1, lpszFormat, args);
    va_end(args);
    std::strcat(szLine, "\n");
    platform::system::DebugOutput(szLine);
}
