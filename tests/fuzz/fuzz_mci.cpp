// The MCI command interpreter over any command text, one command a line, with the recorder
// behind it so no real device opens; then the same bytes as a music file, through the checks a
// file passes before the mixer sees it.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/qt/sound_check.h"

namespace mci = platform::mci;

namespace {

void CheckAsMusicFile(const uint8_t* data, size_t size) {
    int fd = memfd_create("music", MFD_CLOEXEC);
    if (fd < 0) return;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        mci::SoundKind kind = mci::DetectSoundKind(fd);
        if (kind != mci::SoundKind::kNone) mci::SoundFileSound(fd, kind);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mci::Recorder recorder;
    mci::InstallRecorder(&recorder);
    recorder.commands.clear();
    recorder.nTracks = size > 0 ? data[0] % 100 : 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string command = text.substr(start, end - start);
        char answer[64];
        unsigned answerSize = command.empty() ? 1 : 1 + static_cast<unsigned char>(command[0]) % 64;
        uint32_t error = mci::SendString(command.c_str(), answer, answerSize, nullptr);
        char message[128];
        mci::GetErrorString(error, message, sizeof message);
        start = end + 1;
    }
    mci::SendString("close all", nullptr, 0, nullptr);
    mci::InstallRecorder(nullptr);
    // Notices of "play ... notify" wait in the queue; nobody takes them here.
    platform::messages::Clear();
    CheckAsMusicFile(data, size);
    return 0;
}
