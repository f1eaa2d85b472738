#include <fcntl.h>
// The file back end and the one audio output: SDL2_mixer plays WAV, MIDI (TiMidity with the
// freepats sound set), MP3, OGG Vorbis, FLAC and Opus as "music", and the CD back end streams its
// samples through the same music slot, so exactly one piece sounds at a time.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/mci.h"
#include "platform/qt/mci_device.h"
#include "platform/qt/sound_check.h"
#include "platform/system.h"

namespace platform::mci {
namespace mixer {
namespace {
bool g_tried = false;
bool g_open = false;

// Who plays now and what to call when it ends; the finished hook runs with SDL's audio lock
// held, so this lock is never held while calling into the mixer.
std::mutex g_endLock;
const void* g_owner = nullptr;
EndedFn g_ended;

// The sound set for MIDI. TiMidity loads only the instruments a piece uses, so opening a MIDI
// file stays quick; FluidSynth would read a whole General MIDI sound font (over 100 MB) on
// every open, which would stall the show each time a piece starts.
constexpr const char* kTimidityConfigs[] = {"/etc/timidity/freepats.cfg", "/etc/timidity.cfg"};

bool FileExists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

void ChooseMidiEngine() {
    for (const char* cfg : kTimidityConfigs) {
        if (FileExists(cfg)) {
            Mix_SetTimidityCfg(cfg);
            // A sound font that cannot be read makes FluidSynth step aside, so TiMidity plays.
            Mix_SetSoundFonts("/nonexistent/vellora-dx-use-timidity.sf2");
            return;
        }
    }
}

std::mutex g_listenerLock;
std::function<void(const int16_t*, size_t)> g_listener;

void SDLCALL OnMixed(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> hold(g_listenerLock);
    if (g_listener)
        g_listener(reinterpret_cast<const int16_t*>(stream), static_cast<size_t>(len) / 2);
}

void OnMusicFinished() {
    EndedFn ended;
    {
        std::lock_guard<std::mutex> hold(g_endLock);
        ended = std::move(g_ended);
        g_ended = nullptr;
        g_owner = nullptr;
    }
    if (ended) ended(false);
}
}  // namespace

namespace {
// The audio libraries' own complaints while looking for a device (ALSA prints several lines
// when there is no sound card) say nothing a user can act on: standard error is closed to them
// for the open, and one line of ours says what happened.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

bool OpenDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    ChooseMidiEngine();
    Mix_Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_OPUS);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

bool OpenAudio() {
    if (g_tried) return g_open;
    g_tried = true;
    // Termination signals are the program's own: they end the run through its normal exit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!OpenDevice()) {
        system::ReportProblem(std::string("音声の出力先がありません。音楽なしで続けます (") +
                              SDL_GetError() + ")");
        return false;
    }
    Mix_HookMusicFinished(OnMusicFinished);
    Mix_SetPostMix(OnMixed, nullptr);
    g_open = true;
    // Devices left open at exit are closed before the statics they use are destroyed, so the
    // audio thread never runs into freed state.
    static bool bAtExit = false;
    if (!bAtExit) bAtExit = std::atexit([] { Shutdown(); }) == 0;
    return true;
}

void CloseAudio() {
    if (g_open) {
        Halt(g_owner);
        Mix_HookMusicFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_open = false;
    g_tried = false;
}

bool Start(void* music, const void* owner, EndedFn onEnded) {
    {
        std::lock_guard<std::mutex> hold(g_endLock);
        g_ended = nullptr;
        g_owner = nullptr;
    }
    Mix_HaltMusic();
    {
        std::lock_guard<std::mutex> hold(g_endLock);
        g_owner = owner;
        g_ended = std::move(onEnded);
    }
    if (Mix_PlayMusic(static_cast<Mix_Music*>(music), 0) == 0) return true;
    std::lock_guard<std::mutex> hold(g_endLock);
    g_ended = nullptr;
    g_owner = nullptr;
    return false;
}

void Halt(const void* owner) {
    {
        std::lock_guard<std::mutex> hold(g_endLock);
        if (owner == nullptr || g_owner != owner) return;
        g_ended = nullptr;
        g_owner = nullptr;
    }
    Mix_HaltMusic();
}

bool IsPlaying(const void* owner) {
    std::lock_guard<std::mutex> hold(g_endLock);
    return owner != nullptr && g_owner == owner;
}
}  // namespace mixer

void SetOutputListener(std::function<void(const int16_t* samples, size_t count)> listener) {
    std::lock_guard<std::mutex> hold(mixer::g_listenerLock);
    mixer::g_listener = std::move(listener);
}

namespace {

Mix_MusicType MixerKind(SoundKind kind) {
    switch (kind) {
        case SoundKind::kWav:
            return MUS_WAV;
        case SoundKind::kMidi:
            return MUS_MID;
        case SoundKind::kMp3:
            return MUS_MP3;
        case SoundKind::kOggVorbis:
            return MUS_OGG;
        case SoundKind::kOpus:
            return MUS_OPUS;
        case SoundKind::kFlac:
            return MUS_FLAC;
        case SoundKind::kNone:
            break;
    }
    return MUS_NONE;
}

class MixerFile final : public Device {
public:
    explicit MixerFile(Mix_Music* music) : music_(music) {}
    ~MixerFile() override {
        mixer::Halt(this);
        Mix_FreeMusic(music_);
    }
    uint32_t Play(int, int, EndedFn onEnded) override {
        // The output is open by now, so a piece that will not start is the piece's fault: a
        // cut-off OGG Vorbis file, say, which the decoder cannot rewind.
        if (!mixer::Start(music_, this, std::move(onEnded))) return MCIERR_INVALID_FILE;
        return 0;
    }
    void Stop() override { mixer::Halt(this); }
    bool IsPlaying() const override { return mixer::IsPlaying(this); }

private:
    Mix_Music* music_;
};
}  // namespace

uint32_t OpenMixerFile(const std::string& path, std::unique_ptr<Device>& device) {
    // Only a regular file is opened, never waiting: a pipe named like a piece would hold the
    // show in its open or its first read.
    int fd = files::OpenRegularFile(path);
    if (fd < 0) return MCIERR_FILE_NOT_FOUND;
    SoundKind kind = DetectSoundKind(fd);
    // MCI picks the device from the content; a header the decoder would take on trust is
    // checked first, as a file that is not whole.
    if (kind == SoundKind::kNone || !SoundFileSound(fd, kind)) {
        ::close(fd);
        return MCIERR_INVALID_FILE;
    }
    if (!mixer::OpenAudio()) {
        ::close(fd);
        return MCIERR_HARDWARE;
    }
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        ::close(fd);
        return MCIERR_HARDWARE;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (rw == nullptr) {
        std::fclose(stream);
        return MCIERR_HARDWARE;
    }
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MixerKind(kind), 1);
    if (music == nullptr) return MCIERR_INVALID_FILE;
    device = std::make_unique<MixerFile>(music);
    return 0;
}

}  // namespace platform::mci
