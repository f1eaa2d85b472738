// The command interpreter of the music device: parses each command string, keeps the open
// devices by alias, and owns the completion notices. Linux plays every command through it;
// Windows hands commands to the real MCI and comes here only while a test's Recorder listens. One
// piece sounds at a time, so at most one notice is pending; whichever comes first of the piece's
// end (audio thread), a newer play, a stop or a close (main thread) takes it, and that one posts
// it: each notify play gets exactly one notice.
#include "platform/common/mci_interpreter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/mci.h"
#include "platform/messages.h"

namespace platform::mci {
namespace {

struct OpenDevice {
    int id = 0;
    bool isCd = false;
    bool tmsf = false;
    std::unique_ptr<Device> device;
};

struct Pending {
    Window* callback = nullptr;
    uint64_t token = 0;
    int id = 0;
};

std::map<std::string, OpenDevice> g_devices;  // by alias, lower case; main thread only
int g_nextId = 1;
Recorder* g_recorder = nullptr;

std::mutex g_noticeLock;  // never held while calling into a device
bool g_hasPending = false;
Pending g_pending;
uint64_t g_nextToken = 1;

// ---- notices ----------------------------------------------------------------------------

// Takes the pending notice when `token` is it (0 takes any); false when there is none.
bool TakePending(uint64_t token, Pending& out) {
    std::lock_guard<std::mutex> hold(g_noticeLock);
    if (!g_hasPending || (token != 0 && g_pending.token != token)) return false;
    out = g_pending;
    g_hasPending = false;
    return true;
}

// Takes the pending notice when it belongs to device `id`.
bool TakePendingOf(int id, Pending& out) {
    std::lock_guard<std::mutex> hold(g_noticeLock);
    if (!g_hasPending || g_pending.id != id) return false;
    out = g_pending;
    g_hasPending = false;
    return true;
}

void PostNotice(const Pending& p, uintptr_t code) {
    messages::Post(p.callback, MM_MCINOTIFY, code, static_cast<intptr_t>(p.id));
}

// Any notice still pending is replaced: post it as superseded.
void Supersede() {
    Pending p;
    if (TakePending(0, p)) PostNotice(p, MCI_NOTIFY_SUPERSEDED);
}

void AbortOf(int id) {
    Pending p;
    if (TakePendingOf(id, p)) PostNotice(p, MCI_NOTIFY_ABORTED);
}

// Runs on whatever thread saw the piece end.
void PieceEnded(uint64_t token, bool failed) {
    Pending p;
    if (TakePending(token, p)) PostNotice(p, failed ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
}

// ---- the recorder's simulated device -------------------------------------------------------

class RecordedDevice final : public Device {
public:
    explicit RecordedDevice(bool isCd) : isCd_(isCd) {}
    ~RecordedDevice() override { Stop(); }
    uint32_t Play(int nFrom, int nTo, EndedFn onEnded) override {
        if (g_recorder == nullptr || g_recorder->failPlay) return MCIERR_HARDWARE;
        if (isCd_) {
            int tracks = g_recorder->nTracks;
            if (nFrom < 1 || nFrom > tracks || (nTo >= 0 && (nTo <= nFrom || nTo > tracks)))
                return MCIERR_OUTOFRANGE;
        }
        StopOthers();
        playing_ = this;
        ended_ = std::move(onEnded);
        return 0;
    }
    void Stop() override {
        if (playing_ == this) playing_ = nullptr;
        ended_ = nullptr;
    }
    int TrackCount() const override {
        return isCd_ && g_recorder != nullptr ? g_recorder->nTracks : 0;
    }
    bool IsPlaying() const override { return playing_ == this; }

    // Ends the playing piece as if it reached its end.
    static void FinishCurrent() {
        if (playing_ == nullptr) return;
        RecordedDevice* device = playing_;
        playing_ = nullptr;
        EndedFn ended = std::move(device->ended_);
        device->ended_ = nullptr;
        if (ended) ended(false);
    }

private:
    static void StopOthers() {
        if (playing_ != nullptr) playing_->Stop();
    }
    static inline RecordedDevice* playing_ = nullptr;
    bool isCd_;
    EndedFn ended_;
};

uint32_t OpenFileDevice(const std::string& path, std::unique_ptr<Device>& device) {
    if (g_recorder == nullptr) return OpenMixerFile(path, device);
    if (g_recorder->failOpen.count(path) != 0) return MCIERR_FILE_NOT_FOUND;
    device = std::make_unique<RecordedDevice>(false);
    return 0;
}

uint32_t OpenCdDevice(const std::string& element, std::unique_ptr<Device>& device) {
    if (g_recorder == nullptr) return OpenCdAudio(element, device);
    if (g_recorder->failOpen.count(element) != 0) return MCIERR_DEVICE_NOT_READY;
    device = std::make_unique<RecordedDevice>(true);
    return 0;
}

// ---- parsing ----------------------------------------------------------------------------

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return text;
}

struct Token {
    std::string text;
    bool quoted = false;
};

// The text of a double-quoted token starting at `p` (its opening quote); inside it, two quotes
// in a row stand for one, so any path can be quoted. Leaves `p` after the closing quote; false
// when there is none.
bool ReadQuoted(const char*& p, std::string& text) {
    for (const char* q = p + 1; *q != '\0'; ++q) {
        if (*q != '"') {
            text.push_back(*q);
        } else if (q[1] == '"') {
            text.push_back('"');
            ++q;
        } else {
            p = q + 1;
            return true;
        }
    }
    return false;
}

// Splits at blanks; a double-quoted part is one token with its blanks kept.
uint32_t Tokenize(const char* command, std::vector<Token>& tokens) {
    const char* p = command;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return 0;
        Token token;
        if (*p == '"') {
            if (!ReadQuoted(p, token.text)) return MCIERR_NO_CLOSING_QUOTE;
            token.quoted = true;
        } else {
            const char* start = p;
            while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
            token.text.assign(start, p);
        }
        tokens.push_back(std::move(token));
    }
}

bool IsWord(const Token& token, const char* word) {
    return !token.quoted && Lower(token.text) == word;
}

// A decimal number; false for anything else.
bool ReadNumber(const Token& token, int& value) {
    if (token.text.empty() || token.text.size() > 9) return false;
    for (char c : token.text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(token.text.c_str());
    return true;
}

uint32_t Answer(const std::string& text, char* answer, unsigned size) {
    if (answer == nullptr || size == 0) return 0;
    if (text.size() + 1 > size) return MCIERR_PARAM_OVERFLOW;
    std::memcpy(answer, text.c_str(), text.size() + 1);
    return 0;
}

OpenDevice* Find(const Token& alias) {
    auto it = g_devices.find(Lower(alias.text));
    return it == g_devices.end() ? nullptr : &it->second;
}

void CloseDevice(std::map<std::string, OpenDevice>::iterator it) {
    AbortOf(it->second.id);
    g_devices.erase(it);
}

// ---- commands ---------------------------------------------------------------------------

// open <element> [type <device type>] [alias <alias>]; an unquoted element may contain blanks
// (a drive path is sent unquoted), so it runs up to the first keyword.
uint32_t DoOpen(const std::vector<Token>& t) {
    if (t.size() < 2) return MCIERR_MISSING_PARAMETER;
    size_t i = 1;
    std::string element = t[i].text;
    if (!t[i].quoted) {
        while (i + 1 < t.size() && !IsWord(t[i + 1], "type") && !IsWord(t[i + 1], "alias")) {
            element.push_back(' ');
            element.append(t[++i].text);
        }
    }
    ++i;
    std::string type;
    std::string alias = element;
    while (i < t.size()) {
        if (IsWord(t[i], "type") && i + 1 < t.size()) {
            type = Lower(t[i + 1].text);
            i += 2;
        } else if (IsWord(t[i], "alias") && i + 1 < t.size()) {
            alias = t[i + 1].text;
            i += 2;
        } else if (IsWord(t[i], "shareable")) {
            ++i;
        } else {
            return t[i].quoted || i + 1 < t.size() ? MCIERR_UNRECOGNIZED_KEYWORD
                                                   : MCIERR_MISSING_PARAMETER;
        }
    }
    bool isCd = type == "cdaudio";
    if (!type.empty() && !isCd && type != "waveaudio" && type != "sequencer" && type != "mpegvideo")
        return MCIERR_INVALID_DEVICE_NAME;
    // Opening under an alias in use replaces that device (its pending notice is superseded).
    auto old = g_devices.find(Lower(alias));
    if (old != g_devices.end()) {
        Pending p;
        if (TakePendingOf(old->second.id, p)) PostNotice(p, MCI_NOTIFY_SUPERSEDED);
        g_devices.erase(old);
    }
    std::unique_ptr<Device> device;
    uint32_t error = isCd ? OpenCdDevice(element, device) : OpenFileDevice(element, device);
    if (error != 0) return error;
    OpenDevice& entry = g_devices[Lower(alias)];
    entry.id = g_nextId++;
    entry.isCd = isCd;
    entry.device = std::move(device);
    return 0;
}

// set <alias> time format <format>
uint32_t DoSet(const std::vector<Token>& t) {
    if (t.size() < 2) return MCIERR_MISSING_PARAMETER;
    OpenDevice* d = Find(t[1]);
    if (d == nullptr) return MCIERR_INVALID_DEVICE_NAME;
    if (t.size() != 5 || !IsWord(t[2], "time") || !IsWord(t[3], "format"))
        return MCIERR_UNRECOGNIZED_KEYWORD;
    std::string format = Lower(t[4].text);
    if (format == "tmsf") {
        d->tmsf = true;
    } else if (format == "milliseconds" || format == "ms" || format == "msf") {
        d->tmsf = false;
    } else {
        return MCIERR_BAD_TIME_FORMAT;
    }
    return 0;
}

// status <alias> current track | number of tracks | mode
uint32_t DoStatus(const std::vector<Token>& t, char* answer, unsigned size) {
    if (t.size() < 3) return MCIERR_MISSING_PARAMETER;
    OpenDevice* d = Find(t[1]);
    if (d == nullptr) return MCIERR_INVALID_DEVICE_NAME;
    std::string item;
    for (size_t i = 2; i < t.size(); ++i) {
        if (i > 2) item.push_back(' ');
        item.append(Lower(t[i].text));
    }
    if (item == "mode") return Answer(d->device->IsPlaying() ? "playing" : "stopped", answer, size);
    if (item != "current track" && item != "number of tracks") return MCIERR_UNRECOGNIZED_KEYWORD;
    if (!d->isCd) return MCIERR_UNSUPPORTED_FUNCTION;
    int value = item == "current track" ? d->device->CurrentTrack() : d->device->TrackCount();
    return Answer(std::to_string(value), answer, size);
}

// play <alias> [from <n>] [to <m>] [notify]
uint32_t DoPlay(const std::vector<Token>& t, Window* callback) {
    if (t.size() < 2) return MCIERR_MISSING_PARAMETER;
    OpenDevice* d = Find(t[1]);
    if (d == nullptr) return MCIERR_INVALID_DEVICE_NAME;
    int from = -1, to = -1;
    bool notify = false;
    for (size_t i = 2; i < t.size(); ++i) {
        if (IsWord(t[i], "notify")) {
            notify = true;
        } else if (IsWord(t[i], "from") || IsWord(t[i], "to")) {
            if (i + 1 >= t.size()) return MCIERR_MISSING_PARAMETER;
            int value = 0;
            if (!ReadNumber(t[i + 1], value)) return MCIERR_BAD_INTEGER;
            (IsWord(t[i], "from") ? from : to) = value;
            ++i;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    bool ranged = from >= 0 || to >= 0;
    if (ranged && !d->isCd) return MCIERR_UNSUPPORTED_FUNCTION;
    if (ranged && !d->tmsf) return MCIERR_BAD_TIME_FORMAT;
    if (from < 0 && d->isCd) from = d->device->CurrentTrack();
    // A new play replaces the sounding piece, whichever device plays it.
    Supersede();
    uint64_t token = 0;
    if (notify) {
        std::lock_guard<std::mutex> hold(g_noticeLock);
        token = g_nextToken++;
        g_pending = Pending{callback, token, d->id};
        g_hasPending = true;
    }
    uint32_t error = d->device->Play(from, to, [token](bool failed) { PieceEnded(token, failed); });
    if (error != 0 && token != 0) {
        Pending dropped;
        TakePending(token, dropped);  // a play that did not start notifies nothing
    }
    return error;
}

// stop <alias>
uint32_t DoStop(const std::vector<Token>& t) {
    if (t.size() != 2) return t.size() < 2 ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    OpenDevice* d = Find(t[1]);
    if (d == nullptr) return MCIERR_INVALID_DEVICE_NAME;
    AbortOf(d->id);
    d->device->Stop();
    return 0;
}

// close <alias> | close all
uint32_t DoClose(const std::vector<Token>& t) {
    if (t.size() != 2) return t.size() < 2 ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (IsWord(t[1], "all")) {
        while (!g_devices.empty()) CloseDevice(g_devices.begin());
        return 0;
    }
    auto it = g_devices.find(Lower(t[1].text));
    if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_NAME;
    CloseDevice(it);
    return 0;
}
}  // namespace

std::string Quoted(const std::string& path) {
    std::string text(1, '"');
    for (char c : path) {
        if (c == '"') text.push_back('"');
        text.push_back(c);
    }
    text.push_back('"');
    return text;
}

namespace interpreter {

uint32_t Send(const char* command, char* answer, unsigned answerSize, Window* callback) {
    if (answer != nullptr && answerSize > 0) answer[0] = '\0';
    if (command == nullptr) return MCIERR_UNRECOGNIZED_COMMAND;
    if (g_recorder != nullptr) g_recorder->commands.emplace_back(command);
    std::vector<Token> t;
    if (uint32_t error = Tokenize(command, t)) return error;
    if (t.empty()) return MCIERR_UNRECOGNIZED_COMMAND;
    std::string verb = t[0].quoted ? std::string() : Lower(t[0].text);
    if (verb == "open") return DoOpen(t);
    if (verb == "set") return DoSet(t);
    if (verb == "status") return DoStatus(t, answer, answerSize);
    if (verb == "play") return DoPlay(t, callback);
    if (verb == "stop") return DoStop(t);
    if (verb == "close") return DoClose(t);
    return MCIERR_UNRECOGNIZED_COMMAND;
}

void CloseAll() {
    while (!g_devices.empty()) CloseDevice(g_devices.begin());
}

bool Recording() {
    return g_recorder != nullptr;
}

}  // namespace interpreter

void InstallRecorder(Recorder* recorder) {
    interpreter::CloseAll();
    g_recorder = recorder;
}

void FinishPlaying() {
    RecordedDevice::FinishCurrent();
}

}  // namespace platform::mci
