// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::mci {
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}
uint32_t SendString(const char* command, char* answer, unsigned answerSize, Window* callback) {
    return MCIERR_HARDWARE;
}
bool GetErrorString(uint32_t error, char* buffer, unsigned size) {
    return false;
}
void Shutdown() {}
}  // namespace platform::mci
