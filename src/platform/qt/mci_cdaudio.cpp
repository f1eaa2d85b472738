// The cdaudio back end: libcdio opens a drive (/dev/cdrom) or a CD image (.cue/.bin, .toc,
// .nrg); positions are track numbers. A play streams the range's CD-DA samples (44.1 kHz,
// 16-bit stereo, which is exactly WAV PCM) into the mixer as a WAV stream read on demand, so
// the mixer paces it and reports its end like any file. A drive is read through
// libcdio-paranoia, which repairs jitter and scratches; an image is read directly.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/mci.h"
#include "platform/qt/mci_device.h"

namespace platform::mci {
namespace {

constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW;  // 2352 bytes, 588 stereo frames
constexpr int kWavHeaderBytes = 44;

void QuietLog(cdio_log_level_t, const char*) {}

// The disc: the libcdio handle and, for a drive, the paranoia reader.
struct Disc {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    lsn_t nextParanoiaLsn = -1;
    std::mutex readLock;  // the audio thread reads while the main thread may start the next play

    ~Disc() {
        if (paranoia != nullptr) cdio_paranoia_free(paranoia);
        if (drive != nullptr) cdio_cddap_close_no_free_cdio(drive);
        if (cdio != nullptr) cdio_destroy(cdio);
    }

    // Reads one sector of samples; false on a read error.
    bool ReadSector(lsn_t lsn, unsigned char* out) {
        std::lock_guard<std::mutex> hold(readLock);
        if (paranoia == nullptr)
            return cdio_read_audio_sectors(cdio, out, lsn, 1) == DRIVER_OP_SUCCESS;
        if (lsn != nextParanoiaLsn) cdio_paranoia_seek(paranoia, lsn, SEEK_SET);
        int16_t* samples = cdio_paranoia_read(paranoia, nullptr);
        if (samples == nullptr) return false;
        std::memcpy(out, samples, kSectorBytes);
        nextParanoiaLsn = lsn + 1;
        return true;
    }
};

// A WAV file made up on the fly: a 44-byte header, then the sectors [first, end) of the disc.
struct CdStream {
    Disc* disc = nullptr;
    lsn_t first = 0;
    lsn_t end = 0;
    Sint64 pos = 0;
    unsigned char header[kWavHeaderBytes] = {};
    unsigned char sector[kSectorBytes] = {};
    lsn_t sectorLsn = -1;
    std::atomic<bool>* failed = nullptr;

    Sint64 Size() const {
        return kWavHeaderBytes + static_cast<Sint64>(end - first) * kSectorBytes;
    }
};

void PutLE(unsigned char* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void MakeHeader(CdStream& s) {
    uint32_t dataBytes = static_cast<uint32_t>(s.end - s.first) * kSectorBytes;
    unsigned char* h = s.header;
    std::memcpy(h, "RIFF", 4);
    PutLE(h + 4, 36 + dataBytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLE(h + 16, 16, 4);
    PutLE(h + 20, 1, 2);          // PCM
    PutLE(h + 22, 2, 2);          // stereo
    PutLE(h + 24, 44100, 4);      // frames per second
    PutLE(h + 28, 44100 * 4, 4);  // bytes per second
    PutLE(h + 32, 4, 2);          // bytes per frame
    PutLE(h + 34, 16, 2);         // bits per sample
    std::memcpy(h + 36, "data", 4);
    PutLE(h + 40, dataBytes, 4);
}

CdStream* StreamOf(SDL_RWops* rw) {
    return static_cast<CdStream*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL StreamSize(SDL_RWops* rw) {
    return StreamOf(rw)->Size();
}

Sint64 SDLCALL StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    CdStream* s = StreamOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : s->Size();
    Sint64 pos = base + offset;
    if (pos < 0) return SDL_SetError("seek before the start");
    s->pos = std::min(pos, s->Size());
    return s->pos;
}

size_t SDLCALL StreamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    CdStream* s = StreamOf(rw);
    if (size == 0) return 0;
    Sint64 want = static_cast<Sint64>(size * count);
    Sint64 done = 0;
    auto* dst = static_cast<unsigned char*>(out);
    while (done < want && s->pos < s->Size()) {
        if (s->pos < kWavHeaderBytes) {
            Sint64 n = std::min<Sint64>(want - done, kWavHeaderBytes - s->pos);
            std::memcpy(dst + done, s->header + s->pos, static_cast<size_t>(n));
            done += n;
            s->pos += n;
            continue;
        }
        Sint64 offset = s->pos - kWavHeaderBytes;
        lsn_t lsn = s->first + static_cast<lsn_t>(offset / kSectorBytes);
        if (lsn != s->sectorLsn) {
            if (!s->disc->ReadSector(lsn, s->sector)) {
                // A sector that cannot be read ends the piece; the end is then reported as failed.
                s->failed->store(true);
                s->pos = s->Size();
                break;
            }
            s->sectorLsn = lsn;
        }
        Sint64 within = offset % kSectorBytes;
        Sint64 n = std::min<Sint64>(want - done, kSectorBytes - within);
        std::memcpy(dst + done, s->sector + within, static_cast<size_t>(n));
        done += n;
        s->pos += n;
    }
    return static_cast<size_t>(done / static_cast<Sint64>(size));
}

size_t SDLCALL StreamWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int SDLCALL StreamClose(SDL_RWops* rw) {
    delete StreamOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* NewStream(Disc* disc, lsn_t first, lsn_t end, std::atomic<bool>* failed) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    auto* s = new CdStream;
    s->disc = disc;
    s->first = first;
    s->end = end;
    s->failed = failed;
    MakeHeader(*s);
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = s;
    return rw;
}

bool IsBlockDevice(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

// A CD image is read only when it is a regular file: a pipe would hold the open.
bool IsRegularFile(const std::string& path) {
    int fd = files::OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The data files a cue or toc sheet names (FILE, AUDIOFILE, DATAFILE lines), relative to the
// sheet's folder unless absolute. libcdio opens them itself, so they are checked here.
std::vector<std::string> SheetDataFiles(const std::string& sheet) {
    std::vector<std::string> names;
    std::string text;
    if (!files::ReadWholeFile(sheet, text)) return names;
    std::string folder = sheet.substr(0, sheet.find_last_of('/') + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword != "FILE" && keyword != "AUDIOFILE" && keyword != "DATAFILE") continue;
        std::string name;
        words >> std::ws;
        if (words.peek() == '"') {
            words.get();
            std::getline(words, name, '"');
        } else {
            words >> name;
        }
        if (!name.empty()) names.push_back(name[0] == '/' ? name : folder + name);
    }
    return names;
}

// A CD image whose sheet names a pipe (or anything but a regular file) is refused: its open
// would hold the show.
bool ImageFilesAreRegular(const std::string& element) {
    for (const std::string& name : SheetDataFiles(element)) {
        if (!IsRegularFile(name)) return false;
    }
    return true;
}

class CdAudio final : public Device {
public:
    explicit CdAudio(std::unique_ptr<Disc> disc) : disc_(std::move(disc)) {
        firstTrack_ = cdio_get_first_track_num(disc_->cdio);
        trackCount_ = cdio_get_num_tracks(disc_->cdio);
    }
    ~CdAudio() override { Release(); }

    uint32_t Play(int nFrom, int nTo, EndedFn onEnded) override {
        int last = firstTrack_ + trackCount_ - 1;
        int from = nFrom < 0 ? firstTrack_ : nFrom;
        if (from < firstTrack_ || from > last) return MCIERR_OUTOFRANGE;
        if (nTo >= 0 && (nTo <= from || nTo > last)) return MCIERR_OUTOFRANGE;
        if (cdio_get_track_format(disc_->cdio, static_cast<track_t>(from)) != TRACK_FORMAT_AUDIO)
            return MCIERR_OUTOFRANGE;
        lsn_t first = cdio_get_track_lsn(disc_->cdio, static_cast<track_t>(from));
        track_t endTrack =
            nTo >= 0 ? static_cast<track_t>(nTo) : static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK);
        lsn_t end = cdio_get_track_lsn(disc_->cdio, endTrack);
        if (first == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= first)
            return MCIERR_OUTOFRANGE;
        if (!mixer::OpenAudio()) return MCIERR_HARDWARE;
        Release();
        failed_ = std::make_shared<std::atomic<bool>>(false);
        SDL_RWops* rw = NewStream(disc_.get(), first, end, failed_.get());
        if (rw == nullptr) return MCIERR_HARDWARE;
        music_ = Mix_LoadMUSType_RW(rw, MUS_WAV, 1);
        if (music_ == nullptr) return MCIERR_HARDWARE;
        current_ = from;
        // The end may be seen on the audio thread: the lambda holds what it reads.
        auto ended = [failed = failed_, onEnded = std::move(onEnded)](bool) {
            onEnded(failed->load());
        };
        if (!mixer::Start(music_, this, ended)) return MCIERR_HARDWARE;
        return 0;
    }
    void Stop() override { mixer::Halt(this); }
    int TrackCount() const override { return trackCount_; }
    int CurrentTrack() const override { return IsPlaying() ? current_ : firstTrack_; }
    bool IsPlaying() const override { return mixer::IsPlaying(this); }

private:
    void Release() {
        mixer::Halt(this);
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    std::unique_ptr<Disc> disc_;
    Mix_Music* music_ = nullptr;
    int firstTrack_ = 1;
    int trackCount_ = 0;
    int current_ = 1;
    std::shared_ptr<std::atomic<bool>> failed_;
};
}  // namespace

uint32_t OpenCdAudio(const std::string& element, std::unique_ptr<Device>& device) {
    cdio_log_set_handler(QuietLog);
    if (!IsBlockDevice(element) && (!IsRegularFile(element) || !ImageFilesAreRegular(element)))
        return MCIERR_DEVICE_NOT_READY;
    auto disc = std::make_unique<Disc>();
    disc->cdio = cdio_open(element.c_str(), DRIVER_UNKNOWN);
    if (disc->cdio == nullptr) return MCIERR_DEVICE_NOT_READY;
    track_t tracks = cdio_get_num_tracks(disc->cdio);
    if (tracks == CDIO_INVALID_TRACK || tracks == 0) return MCIERR_DEVICE_NOT_READY;
    if (IsBlockDevice(element)) {
        disc->drive = cdio_cddap_identify_cdio(disc->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (disc->drive != nullptr && cdio_cddap_open(disc->drive) == 0) {
            disc->paranoia = cdio_paranoia_init(disc->drive);
            cdio_paranoia_modeset(disc->paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        }
    }
    device = std::make_unique<CdAudio>(std::move(disc));
    return 0;
}

}  // namespace platform::mci
