// The music device on Linux: the shared command interpreter over SDL2_mixer and libcdio, with
// its own texts for the error codes.
#include "platform/mci.h"

#include <algorithm>
#include <cstring>

#include "platform/qt/mci_device.h"

namespace platform::mci {
namespace {

// Pairs an error code with the English text GetErrorString gives for it.
struct ErrorText {
    uint32_t code;
    const char* text;
};

// Only these codes have their own text; any other code gets the generic unknown-error text.
constexpr ErrorText kErrorTexts[] = {
    {MCIERR_UNRECOGNIZED_KEYWORD, "The driver cannot recognize the specified command parameter."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
    {MCIERR_HARDWARE, "The audio output cannot be used. Make sure a sound device is available."},
    {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
    {MCIERR_PARAM_OVERFLOW, "The answer does not fit in the return buffer."},
    {MCIERR_BAD_INTEGER, "The specified integer is invalid for this command."},
    {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter. Please supply one."},
    {MCIERR_UNSUPPORTED_FUNCTION,
     "The MCI device you are using does not support the specified command."},
    {MCIERR_FILE_NOT_FOUND,
     "Cannot find the specified file. Make sure the path and filename are correct."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready. Make sure a disc is in the drive."},
    {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
    {MCIERR_BAD_TIME_FORMAT, "The specified value for the time format is invalid."},
    {MCIERR_NO_CLOSING_QUOTE, "A closing double-quotation mark is missing."},
    {MCIERR_INVALID_FILE,
     "The file cannot be played on the specified MCI device. The file may be corrupt or in an "
     "unsupported format."},
};

}  // namespace

// Everything in the command string is parsed and run by the shared interpreter, which also uses
// the callback window.
uint32_t SendString(const char* command, char* answer, unsigned answerSize, Window* callback) {
    return interpreter::Send(command, answer, answerSize, callback);
}

// The loop keeps the text of the last matching entry; each code here appears once, so it is the
// only match.
bool GetErrorString(uint32_t error, char* buffer, unsigned size) {
    const char* text = nullptr;
    for (const ErrorText& e : kErrorTexts)
        if (e.code == error) text = e.text;
    // An unknown code still writes the generic text, but the call reports false.
    bool known = text != nullptr;
    if (!known) text = "Unknown MCI error.";
    // Truncates to fit and always ends with a NUL; size 10 gives 9 characters plus the terminator.
    // A null buffer or a size of zero writes nothing, yet the result is still returned.
    if (buffer != nullptr && size > 0) {
        size_t n = std::min<size_t>(std::strlen(text), size - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return known;
}

// The interpreter's devices are closed first, while the audio output they play through is still
// open.
void Shutdown() {
    interpreter::CloseAll();
    mixer::CloseAudio();
}

}  // namespace platform::mci
