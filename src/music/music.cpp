#include "music/music.h"

#include <cstdio>
#include <cstdlib>

#include "catalogue/display_order.h"
#include "catalogue/folder_scan.h"
#include "core/file_list.h"
#include "core/services.h"
#include "core/vinfo.h"
#include "music/m3u.h"
#include "platform/clock.h"
#include "platform/mci.h"

const char* const MCI_ALIAS = "dozuvadaduze";

namespace {

constexpr int kAnswerSize = 256;
constexpr int kErrorTextSize = 128;
constexpr int kCommandSize = MAX_PATH_BUFFER + 64;  // a full path and the words around it
constexpr uint32_t kSearchLimitMs = 10000;
constexpr uint32_t kPreviewSearchLimitMs = 1000;
constexpr int kSoundMediaM3u = 8;
constexpr int kSoundMediaCd = 9;

// The file kinds each SOUND_MEDIA value searches, in search order.
struct SoundKinds {
    int nMedia;
    const char* lpszExt[3];
};
constexpr SoundKinds kSoundKinds[] = {
    {1, {"wav", nullptr, nullptr}}, {2, {"mid", "wav", nullptr}},   {3, {"mp3", "wav", nullptr}},
    {4, {"mid", nullptr, nullptr}}, {5, {"mp3", "mid", nullptr}},   {6, {"mp3", nullptr, nullptr}},
    {7, {"mp3", "mid", "wav"}},     {8, {"m3u", nullptr, nullptr}},
};

const SoundKinds* FindKinds(int nMedia) {
    for (const SoundKinds& kinds : kSoundKinds)
        if (kinds.nMedia == nMedia) return &kinds;
    return nullptr;
}

uint32_t SendMCI(const char* lpszCommand, char* lpszAnswer = nullptr, unsigned nAnswerSize = 0) {
    return platform::mci::SendString(lpszCommand, lpszAnswer, nAnswerSize, GetVInfo()->hWnd);
}

// Traces the error text of a failed command with the given format.
void TraceError(const char* lpszFormat, uint32_t dwError) {
    char szError[kErrorTextSize];
    platform::mci::GetErrorString(dwError, szError, sizeof szError);
    DebugTrace(lpszFormat, szError);
}

// The play command of CD track t: to the next track's start, or to the end of the disc for the
// last one.
void FormatCdPlay(char* lpszCommand, int nTrack) {
    const VINFO* lpVInfo = GetVInfo();
    if (nTrack < lpVInfo->nSoundCount)
        std::snprintf(lpszCommand, kCommandSize, "play %s from %d to %d notify", MCI_ALIAS, nTrack,
                      nTrack + 1);
    else
        std::snprintf(lpszCommand, kCommandSize, "play %s from %d notify", MCI_ALIAS, nTrack);
}

// Sends one CD command traced with the caller's prefix; 1, or 0 with the error traced.
int SendCdCommand(const char* lpszCommand, const char* lpszTrace, const char* lpszErrTrace,
                  char* lpszAnswer = nullptr) {
    DebugTrace(lpszTrace, lpszCommand);
    uint32_t dwError = SendMCI(lpszCommand, lpszAnswer, lpszAnswer != nullptr ? kAnswerSize : 0);
    if (dwError == 0) return 1;
    TraceError(lpszErrTrace, dwError);
    return 0;
}

void StartCd() {
    VINFO* lpVInfo = GetVInfo();
    char szCommand[kCommandSize];
    char szAnswer[kAnswerSize];
    const char* lpszTrace = "InitMCIInfo : %s";
    const char* lpszErr = "InitMCIInfo : ERR => %s";
    std::snprintf(szCommand, sizeof szCommand, "open %s type cdaudio alias %s",
                  lpVInfo->szSoundFolder, MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "set %s time format tmsf", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "status %s current track", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr, szAnswer)) return;
    std::snprintf(szCommand, sizeof szCommand, "status %s number of tracks", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr, szAnswer)) return;
    lpVInfo->nSoundCount = std::atoi(szAnswer);
    if (lpVInfo->nSoundCount <= 0) return;
    if (lpVInfo->nSoundCount > MAX_TRACK_COUNT) lpVInfo->nSoundCount = MAX_TRACK_COUNT;
    lpVInfo->lpTrackOrder = lpVInfo->nTrackOrder;
    for (int i = 0; i < lpVInfo->nSoundCount; ++i) lpVInfo->lpTrackOrder[i] = i + 1;
    if (lpVInfo->nSoundOrder == 1) ShuffleTrackOrder();
    FormatCdPlay(szCommand, lpVInfo->lpTrackOrder[0]);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    lpVInfo->nPlaySoundFlag = 1;
    DebugTrace("PlayMCINext : lpVInfo->nPlaySoundFlag = %d", lpVInfo->nPlaySoundFlag);
}

// Reopens the CD and plays the track at nSoundPos; a failure leaves the state as it was.
void PlayNextCdTrack() {
    VINFO* lpVInfo = GetVInfo();
    char szCommand[kCommandSize];
    const char* lpszTrace = "PlayMCINext : %s";
    const char* lpszErr = "PlayMCINext : ERR => %s";
    std::snprintf(szCommand, sizeof szCommand, "close %s", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "open %s type cdaudio alias %s",
                  lpVInfo->szSoundFolder, MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "set %s time format tmsf", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    FormatCdPlay(szCommand, lpVInfo->lpTrackOrder[lpVInfo->nSoundPos]);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    lpVInfo->nPlaySoundFlag = 1;
}

// One search pass per kind of the source, adding into nSoundCount; 0 when the show is ending.
int CountSoundFiles(const SoundKinds& kinds, int nMax, uint32_t dwStartTick, uint32_t dwLimit) {
    VINFO* lpVInfo = GetVInfo();
    for (const char* lpszExt : kinds.lpszExt) {
        if (lpszExt == nullptr) break;
        GetSearchFileNum(lpVInfo->szSoundFolder, lpszExt, lpVInfo->nSoundCount,
                         lpVInfo->bSoundLowerFolder, nMax, dwStartTick, dwLimit);
        if (lpVInfo->bEndFlag == 1) return 0;
    }
    return 1;
}

int CollectSoundFiles(const SoundKinds& kinds, int nMax) {
    VINFO* lpVInfo = GetVInfo();
    for (const char* lpszExt : kinds.lpszExt) {
        if (lpszExt == nullptr) break;
        GetSearchFileName(lpVInfo->szSoundFolder, lpszExt, lpVInfo->lpSoundList,
                          lpVInfo->nSoundCount, lpVInfo->bSoundLowerFolder, nMax);
        if (lpVInfo->bEndFlag == 1) return 0;
    }
    return 1;
}

// The path of the first or next piece: the play list's next entry, or the SoundList entry at
// nSoundPos. Null when no play-list entry can be found.
const char* NextPiecePath() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundMedia == kSoundMediaM3u) {
        if (GetPlayM3USoundFileName() != 1) return nullptr;
        return lpVInfo->szM3uSoundFileName;
    }
    return lpVInfo->lpSoundList[lpVInfo->nSoundPos];
}

// Opens and plays a file; 0, or the failing step (1 open, 2 play) with the error traced.
int OpenAndPlay(const char* lpszPath, const char* lpszTrace, const char* lpszErr) {
    char szCommand[kCommandSize];
    std::snprintf(szCommand, sizeof szCommand, "open \"%s\" alias %s", lpszPath, MCI_ALIAS);
    DebugTrace(lpszTrace, szCommand);
    if (uint32_t dwError = SendMCI(szCommand)) {
        TraceError(lpszErr, dwError);
        return 1;
    }
    std::snprintf(szCommand, sizeof szCommand, "play %s notify", MCI_ALIAS);
    DebugTrace(lpszTrace, szCommand);
    if (uint32_t dwError = SendMCI(szCommand)) {
        TraceError(lpszErr, dwError);
        return 2;
    }
    return 0;
}
}  // namespace

void InitMCIInfo() {
    VINFO* lpVInfo = GetVInfo();
    uint32_t dwStartTick = platform::clock::Tick();
    int nMax = lpVInfo->nMaxSearchFileNum;
    uint32_t dwLimit = kSearchLimitMs;
    if (IsSmallPreview()) {
        nMax = 1;
        dwLimit = kPreviewSearchLimitMs;
    }
    if (lpVInfo->nSoundMedia == 0) return;
    if (lpVInfo->nSoundMedia == kSoundMediaCd) {
        StartCd();
        return;
    }
    const SoundKinds* lpKinds = FindKinds(lpVInfo->nSoundMedia);
    if (lpKinds == nullptr) return;
    FolderScanListings listings;
    lpVInfo->nSoundCount = 0;
    if (lpVInfo->szSoundFolder[0] != '\0' && !CountSoundFiles(*lpKinds, nMax, dwStartTick, dwLimit))
        return;
    if (lpVInfo->nSoundCount <= 0) return;
    int nFound = lpVInfo->nSoundCount;
    int bListMade = 0;
    if (IsSmallPreview()) {
        SetPreviewFileNameBuffer(0);
        bListMade = lpVInfo->lpSoundList != nullptr;
    } else {
        bListMade = CreateFileNameBuffer(lpVInfo->lpSoundList, lpVInfo->nSoundCount);
    }
    if (!bListMade) {
        lpVInfo->nSoundCount = 0;
        DebugTrace("InitMCIInfo : No Sound Memory!! CreateFileNameBuffer()");
        return;
    }
    lpVInfo->nSoundCount = 0;
    if (!CollectSoundFiles(*lpKinds, nFound)) return;
    // Files removed between the two passes can leave nothing to play.
    if (lpVInfo->nSoundCount <= 0) return;
    if (lpVInfo->nSoundOrder == 1)
        ShuffleSoundList();
    else
        SortSoundList();
    PlayMCISoundFile();
}

void PlayMCISoundFile() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundMedia == kSoundMediaM3u) lpVInfo->nSoundPos = -1;
    const char* lpszPath = NextPiecePath();
    if (lpszPath == nullptr) {
        lpVInfo->nPlaySoundFlag = -4;
    } else {
        int nFailed =
            OpenAndPlay(lpszPath, "PlayMCISoundFile : %s", "PlayMCISoundFile : ERR => %s");
        lpVInfo->nPlaySoundFlag = nFailed == 1 ? -81 : nFailed == 2 ? -82 : 1;
    }
    DebugTrace("PlayMCISoundFile : lpVInfo->nPlaySoundFlag = %d", lpVInfo->nPlaySoundFlag);
}

void PlayMCINext() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundMedia != kSoundMediaM3u) {
        lpVInfo->nSoundPos++;
        if (lpVInfo->nSoundPos >= lpVInfo->nSoundCount) lpVInfo->nSoundPos = 0;
        DebugTrace("PlayMCINext : NEXT MUSIC ID = %d", lpVInfo->nSoundPos);
    }
    if (lpVInfo->nSoundMedia == 0) return;
    if (lpVInfo->nSoundMedia == kSoundMediaCd) {
        PlayNextCdTrack();
        return;
    }
    if (uint32_t dwError = SendMCI("close all")) {
        TraceError("PlayMCINext : ERR => %s", dwError);
        lpVInfo->nPlaySoundFlag = -1;
    } else if (const char* lpszPath = NextPiecePath(); lpszPath == nullptr) {
        lpVInfo->nPlaySoundFlag = -4;
    } else {
        int nFailed = OpenAndPlay(lpszPath, "PlayMCINext : %s", "PlayMCINext : ERR => %s");
        lpVInfo->nPlaySoundFlag = nFailed == 1 ? -2 : nFailed == 2 ? -3 : 1;
    }
    DebugTrace("PlayMCINext : lpVInfo->nPlaySoundFlag = %d", lpVInfo->nPlaySoundFlag);
}

void CloseMCI() {
    char szCommand[kCommandSize];
    std::snprintf(szCommand, sizeof szCommand, "stop %s", MCI_ALIAS);
    DebugTrace("CloseMCI : %s", szCommand);
    uint32_t dwError = SendMCI(szCommand);
    if (dwError == 0) {
        DebugTrace("CloseMCI : %s", "close all");
        dwError = SendMCI("close all");
    }
    if (dwError != 0) TraceError("CloseMCI ERR : %s", dwError);
}
