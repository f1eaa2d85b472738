/*
 * Starts, advances and stops the show's music through MCI string commands, all under one alias.
 * InitMCIInfo chooses the source by nSoundMedia: a CD gets a track order, and any other media with
 * a kind list is searched into the SoundList, shuffled or sorted, and its first piece is played.
 * PlayMCINext moves nSoundPos (or the open play list) on and reopens, and CloseMCI stops and
 * closes all. Each outcome is left in nPlaySoundFlag: 1 when playing, and a negative code that
 * names the failing step otherwise.
 */
#include "music/music.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/display_order.h"
#include "catalogue/file_search.h"
#include "catalogue/folder_scan.h"
#include "core/services.h"
#include "core/vinfo.h"
#include "music/m3u.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/system.h"

// Every open, play, stop and status command names the device by this alias, so PlayMCINext closes
// the previous piece before it opens the next one.
const char* const MCI_ALIAS = "dozuvadaduze";

namespace {

constexpr int kAnswerSize = 256;
constexpr int kErrorTextSize = 128;
constexpr int kCommandSize = MAX_PATH_BUFFER + 64;  // a full path and the words around it
// A normal music search may take up to 10 s.
constexpr uint32_t kSearchLimitMs = 10000;
// A small preview's search gives up after 1 s, so the pane is not held up by the music.
constexpr uint32_t kPreviewSearchLimitMs = 1000;

// The file kinds each SOUND_MEDIA value searches, in search order, null-terminated.
struct SoundKinds {
    int nMedia;
    // There is room for eight kinds plus the null end. SOUND_MEDIA_ALL_MUSIC fills all eight, so
    // the ninth entry stays null and still ends the list.
    const char* lpszExt[9];
};
constexpr SoundKinds kSoundKinds[] = {
    {SOUND_MEDIA_WAV, {"wav"}},
    {SOUND_MEDIA_WAV_MID, {"mid", "wav"}},
    {SOUND_MEDIA_WAV_MP3, {"mp3", "wav"}},
    {SOUND_MEDIA_MID, {"mid"}},
    {SOUND_MEDIA_MID_MP3, {"mp3", "mid"}},
    {SOUND_MEDIA_MP3, {"mp3"}},
    {SOUND_MEDIA_WAV_MID_MP3, {"mp3", "mid", "wav"}},
    {SOUND_MEDIA_M3U, {"m3u", "m3u8"}},
    {SOUND_MEDIA_ALL_MUSIC, {"wav", "mid", "midi", "mp3", "ogg", "oga", "flac", "opus"}},
};

// This is a linear lookup. It gives null for any media without a row, such as NONE or CD, and
// those are handled before it is called.
const SoundKinds* FindKinds(int nMedia) {
    for (const SoundKinds& kinds : kSoundKinds)
        if (kinds.nMedia == nMedia) return &kinds;
    return nullptr;
}

// Each command goes with VInfo's window. The result is 0 on success, or an error code for
// GetErrorString.
uint32_t SendMCI(const char* lpszCommand, char* lpszAnswer = nullptr, unsigned nAnswerSize = 0) {
    return platform::mci::SendString(lpszCommand, lpszAnswer, nAnswerSize, GetVInfo()->hWnd);
}

// Traces the error text of a failed command with the given format.
void TraceError(const char* lpszFormat, uint32_t dwError) {
    // The error text is cut to the 128-byte buffer.
    char szError[kErrorTextSize];
    platform::mci::GetErrorString(dwError, szError, sizeof szError);
    DebugTrace(lpszFormat, szError);
}

// The play command of CD track t: to the next track's start, or to the end of the disc for the
// last one.
void FormatCdPlay(char* lpszCommand, int nTrack) {
    const VINFO* lpVInfo = GetVInfo();
    // The time format is tmsf, so these numbers are track numbers. On a 10-track disc, track 3
    // plays "from 3 to 4", and track 10 plays "from 10" to the end of the disc.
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
    // Answer room is given only when the caller passes an answer buffer.
    uint32_t dwError = SendMCI(lpszCommand, lpszAnswer, lpszAnswer != nullptr ? kAnswerSize : 0);
    if (dwError == 0) return 1;
    TraceError(lpszErrTrace, dwError);
    return 0;
}

// Opens the drive named by szSoundFolder, builds the track order 1..n, and plays the first track.
// A failure at any step leaves nPlaySoundFlag unset.
void StartCd() {
    VINFO* lpVInfo = GetVInfo();
    char szCommand[kCommandSize];
    char szAnswer[kAnswerSize];
    const char* lpszTrace = "InitMCIInfo : %s";
    const char* lpszErr = "InitMCIInfo : ERR => %s";
    std::snprintf(szCommand, sizeof szCommand, "open %s type cdaudio alias %s",
                  platform::files::ExpandHome(lpVInfo->szSoundFolder).c_str(), MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) {
        platform::system::ReportProblem("音楽CDを開けません: " +
                                        std::string(lpVInfo->szSoundFolder));
        return;
    }
    std::snprintf(szCommand, sizeof szCommand, "set %s time format tmsf", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "status %s current track", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr, szAnswer)) return;
    std::snprintf(szCommand, sizeof szCommand, "status %s number of tracks", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr, szAnswer)) return;
    // A non-numeric answer reads as 0, and the function then ends without playing.
    lpVInfo->nSoundCount = std::atoi(szAnswer);
    if (lpVInfo->nSoundCount <= 0) return;
    // The count is capped so the order fits the fixed nTrackOrder array.
    if (lpVInfo->nSoundCount > MAX_TRACK_COUNT) lpVInfo->nSoundCount = MAX_TRACK_COUNT;
    lpVInfo->lpTrackOrder = lpVInfo->nTrackOrder;
    for (int i = 0; i < lpVInfo->nSoundCount; ++i) lpVInfo->lpTrackOrder[i] = i + 1;
    // The tracks are shuffled only after they have been numbered, so every track from 1 to n
    // appears exactly once.
    if (lpVInfo->nSoundOrder == SOUND_ORDER_RANDOM) ShuffleTrackOrder();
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
    // The CD is closed and reopened for each track, and the time format must be set again after
    // each open.
    std::snprintf(szCommand, sizeof szCommand, "close %s", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "open %s type cdaudio alias %s",
                  platform::files::ExpandHome(lpVInfo->szSoundFolder).c_str(), MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    std::snprintf(szCommand, sizeof szCommand, "set %s time format tmsf", MCI_ALIAS);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    // PlayMCINext has already advanced and wrapped nSoundPos before this call.
    FormatCdPlay(szCommand, lpVInfo->lpTrackOrder[lpVInfo->nSoundPos]);
    if (!SendCdCommand(szCommand, lpszTrace, lpszErr)) return;
    lpVInfo->nPlaySoundFlag = 1;
}

// The path of the first or next piece: the play list's next entry, or the SoundList entry at
// nSoundPos. Null when no play-list entry can be found.
const char* NextPiecePath() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_M3U) {
        // Each call reads the next entry of the open play list, moving to the next list when one
        // runs out.
        if (GetPlayM3USoundFileName() != 1) {
            platform::system::ReportProblem(
                "プレイリストに再生できる曲がありません (音楽フォルダ: " +
                std::string(lpVInfo->szSoundFolder) + ")");
            return nullptr;
        }
        return lpVInfo->szM3uSoundFileName;
    }
    return lpVInfo->lpSoundList[lpVInfo->nSoundPos];
}

// Tells the user which piece cannot be played, and why.
void ReportUnplayable(const char* lpszPath, uint32_t dwError) {
    char szError[kErrorTextSize];
    platform::mci::GetErrorString(dwError, szError, sizeof szError);
    platform::system::ReportProblem(std::string("音楽を再生できません: ") + lpszPath + " (" +
                                    szError + ")");
}

// Opens and plays a file; 0, or the failing step (1 open, 2 play) with the error traced.
int OpenAndPlay(const char* lpszPath, const char* lpszTrace, const char* lpszErr) {
    // Built as a string: a path of quotes doubles in length when quoted.
    std::string open = "open " + platform::mci::Quoted(lpszPath) + " alias " + MCI_ALIAS;
    DebugTrace(lpszTrace, open.c_str());
    // When the open fails there is nothing under the alias to close, so this returns at once.
    if (uint32_t dwError = SendMCI(open.c_str())) {
        TraceError(lpszErr, dwError);
        ReportUnplayable(lpszPath, dwError);
        return 1;
    }
    char szCommand[kCommandSize];
    std::snprintf(szCommand, sizeof szCommand, "play %s notify", MCI_ALIAS);
    DebugTrace(lpszTrace, szCommand);
    if (uint32_t dwError = SendMCI(szCommand)) {
        TraceError(lpszErr, dwError);
        ReportUnplayable(lpszPath, dwError);
        return 2;
    }
    return 0;
}
}  // namespace

void InitMCIInfo() {
    VINFO* lpVInfo = GetVInfo();
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_NONE) return;
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_CD) {
        StartCd();
        return;
    }
    const SoundKinds* lpKinds = FindKinds(lpVInfo->nSoundMedia);
    if (lpKinds == nullptr) return;
    FileSearch search{lpVInfo->szSoundFolder,
                      lpKinds->lpszExt,
                      lpVInfo->bSoundLowerFolder,
                      lpVInfo->nMaxSearchFileNum,
                      kSearchLimitMs,
                      0,
                      "InitMCIInfo"};
    // A small preview looks for a single file within the shorter limit.
    if (IsSmallPreview()) {
        search.nMax = 1;
        search.dwLimitMs = kPreviewSearchLimitMs;
    }
    FolderListings listings;
    // When the search finds nothing, there is no music, and nPlaySoundFlag keeps its earlier
    // value.
    if (!SearchFileList(search, lpVInfo->lpSoundList, lpVInfo->nSoundCount, &listings)) return;
    if (lpVInfo->nSoundOrder == SOUND_ORDER_RANDOM)
        ShuffleSoundList();
    else
        SortSoundList();
    PlayMCISoundFile();
}

void PlayMCISoundFile() {
    VINFO* lpVInfo = GetVInfo();
    // With the position at -1, the play-list reader's first increment lands on list 0.
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_M3U) lpVInfo->nSoundPos = -1;
    const char* lpszPath = NextPiecePath();
    if (lpszPath == nullptr) {
        // Here -4 means that no play-list entry was found.
        lpVInfo->nPlaySoundFlag = -4;
    } else {
        int nFailed =
            OpenAndPlay(lpszPath, "PlayMCISoundFile : %s", "PlayMCISoundFile : ERR => %s");
        // Here -81 means the open failed and -82 means the play failed. PlayMCINext uses -2 and -3
        // for these, so a trace shows which path failed.
        lpVInfo->nPlaySoundFlag = nFailed == 1 ? -81 : nFailed == 2 ? -82 : 1;
    }
    DebugTrace("PlayMCISoundFile : lpVInfo->nPlaySoundFlag = %d", lpVInfo->nPlaySoundFlag);
}

void PlayMCINext() {
    VINFO* lpVInfo = GetVInfo();
    // For M3U the play-list reader moves its own position, so nSoundPos is left alone here.
    if (lpVInfo->nSoundMedia != SOUND_MEDIA_M3U) {
        lpVInfo->nSoundPos++;
        // For example, with 5 pieces, position 4 wraps to 0.
        if (lpVInfo->nSoundPos >= lpVInfo->nSoundCount) lpVInfo->nSoundPos = 0;
        DebugTrace("PlayMCINext : NEXT MUSIC ID = %d", lpVInfo->nSoundPos);
    }
    // With NONE the position still moves, but nothing is sent.
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_NONE) return;
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_CD) {
        PlayNextCdTrack();
        return;
    }
    // The previous piece still holds the alias, so it is closed before the next one is opened.
    // When this close fails, nPlaySoundFlag becomes -1.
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
    // Here "close all" is sent only when the stop succeeds. Either error is traced but not
    // reported to the user.
    std::snprintf(szCommand, sizeof szCommand, "stop %s", MCI_ALIAS);
    DebugTrace("CloseMCI : %s", szCommand);
    uint32_t dwError = SendMCI(szCommand);
    if (dwError == 0) {
        DebugTrace("CloseMCI : %s", "close all");
        dwError = SendMCI("close all");
    }
    if (dwError != 0) TraceError("CloseMCI ERR : %s", dwError);
}
