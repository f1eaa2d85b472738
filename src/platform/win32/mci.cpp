// The music device on Windows: the command strings go to the real MCI (waveaudio, sequencer,
// mpegvideo, cdaudio), whose error codes and notices have the numbers our header gives them;
// while a test's Recorder is installed they go to the shared interpreter instead.
#include "platform/mci.h"

#include <cstring>
#include <string>

#include "platform/common/mci_interpreter.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::mci {
namespace {

// Copies a UTF-8 text into a caller's buffer of `size` bytes; false when it does not fit.
bool CopyOut(const std::string& text, char* buffer, unsigned size) {
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// Only a Recorder's commands reach the interpreter here, so it never opens a device of its own.
uint32_t OpenMixerFile(const std::string& /*path*/, std::unique_ptr<Device>& /*device*/) {
    return MCIERR_HARDWARE;
}
uint32_t OpenCdAudio(const std::string& /*element*/, std::unique_ptr<Device>& /*device*/) {
    return MCIERR_HARDWARE;
}

uint32_t SendString(const char* command, char* answer, unsigned answerSize, Window* callback) {
    bool wantsAnswer = answer != nullptr && answerSize > 0;
    if (wantsAnswer) answer[0] = '\0';
    if (command == nullptr) return MCIERR_UNRECOGNIZED_COMMAND;
    if (interpreter::Recording()) return interpreter::Send(command, answer, answerSize, callback);
    // MCI counts the room in UTF-16 units; an answer that fits there but not as UTF-8 is an
    // overflow, as the Linux interpreter reports it.
    std::wstring reply(wantsAnswer ? answerSize : 0, L'\0');
    HWND notified = callback != nullptr ? callback->hwnd : nullptr;
    MCIERROR error = mciSendStringW(win32::Utf8ToWide(command).c_str(),
                                    wantsAnswer ? reply.data() : nullptr, answerSize, notified);
    if (error != 0 || !wantsAnswer) return error;
    reply.resize(std::wcslen(reply.c_str()));
    return CopyOut(win32::WideToUtf8(reply), answer, answerSize) ? 0 : MCIERR_PARAM_OVERFLOW;
}

bool GetErrorString(uint32_t error, char* buffer, unsigned size) {
    wchar_t text[MAXERRORLENGTH] = {};
    bool known = mciGetErrorStringW(error, text, MAXERRORLENGTH) != FALSE;
    std::string utf8 = known ? win32::WideToUtf8(text) : std::string("Unknown MCI error.");
    if (buffer != nullptr && size > 0) {
        size_t length = text::Utf8CutLength(utf8, size - 1);
        std::memcpy(buffer, utf8.data(), length);
        buffer[length] = '\0';
    }
    return known;
}

void Shutdown() {
    interpreter::CloseAll();
    mciSendStringW(L"close all", nullptr, 0, nullptr);
}

// Windows mixes the output itself and shows no program its samples; the benchmarks that listen
// run on Linux.
void SetOutputListener(std::function<void(const int16_t* samples, size_t count)> /*listener*/) {}

}  // namespace platform::mci
