// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::messages {
intptr_t Dispatch(const Message& message) {
    return {};
}
bool Peek(Message& out) {
    return {};
}
void Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {}
void PostQuit(int exitCode) {}
intptr_t Send(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return {};
}
bool Wait(uint32_t milliseconds) {
    return {};
}
bool InputWaiting() {
    return {};
}
}  // namespace platform::messages
