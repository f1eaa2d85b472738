#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/vinfo.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "settings/caption_font_internal.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

const int DrawSpeedPeriod[5] = {50, 40, 33, 25, 16};

namespace {

int g_bSaveReadFilePos = 1;

// Position writes are paced: skipped pictures or a zero hold could otherwise rewrite and sync
// the file several times a second for as long as the show runs.
constexpr uint32_t kPositionWriteGapMs = 1000;
int g_bPositionWritten = 0;  // a position was written this run, at g_dwPositionWriteTick
uint32_t g_dwPositionWriteTick = 0;
int g_bPositionPending = 0;  // the position changed since

// A run starts: no position written yet, so the first change writes at once.
void RestartPositionPacing() {
    g_bPositionWritten = 0;
    g_bPositionPending = 0;
}

// ASCII letters compared without regard to case, every other byte exactly.
int CompareNoCaseAscii(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
    }
}

// True when the folder is one of the binary folders an install puts the program in (this
// build's prefix and the Debian package's, a colon-separated list compiled in).
bool IsInstalledBinaryFolder(const std::string& folder) {
    const std::string folders = std::string(":") + VX_INSTALLED_BINDIRS + ":";
    return folders.find(":" + folder + ":") != std::string::npos;
}

// Where the INI file lives for an executable: beside it when that folder can be written,
// otherwise, and always for an installed copy (root could write beside it, but the settings
// are each user's), in the user's configuration folder. Decided once per executable path.
std::string IniPathFor(const std::string& exePath) {
    static std::string cachedExe;
    static std::string cachedIni;
    if (!cachedIni.empty() && cachedExe == exePath) return cachedIni;
    size_t slash = exePath.rfind('/');
    std::string folder(".");
    std::string name(exePath);
    if (slash != std::string::npos) {
        folder = exePath.substr(0, slash);
        name = exePath.substr(slash + 1);
    }
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    if (folder.empty()) folder.assign(1, '/');
    // The configuration folder is made by the first write into it, so a run that writes
    // nothing (a cancelled dialog) leaves no empty folder behind.
    if (IsInstalledBinaryFolder(folder) || !platform::files::CanWriteIn(folder))
        folder = platform::files::UserConfigFolder();
    cachedExe = exePath;
    cachedIni.assign(folder == "/" ? "" : folder).append("/").append(name).append(".ini");
    return cachedIni;
}

std::string IniPath() {
    char szIniFile[MAX_PATH_BUFFER];
    GetIniFileName(szIniFile, sizeof szIniFile);
    return szIniFile;
}

std::string FormatInt(int value) {
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%d", value);
    return szValue;
}

// A DISPLAY switch is off only for the value 0 and on for 1; any other value reads as the
// default, on. Unlike the SYSTEM keys, whose text without a number reads as 0, a value that is
// not exactly 0 or 1 ("2", "-1", "yes", "off", "1x") does not count as a number here: a
// mistyped switch then keeps the picture as it looks by default instead of quietly turning to
// the classic frame, and the one way to turn a switch off is to write 0.
int ReadSwitch(const DisplaySetting& setting, const std::string& path) {
    char szValue[4];
    platform::profile::GetString(kSectionDisplay, setting.key, "", szValue, sizeof szValue, path);
    if (std::strcmp(szValue, "0") == 0) return 0;
    if (std::strcmp(szValue, "1") == 0) return 1;
    return setting.defaultValue;
}

}  // namespace

void GetIniFileName(char* lpszBuffer, size_t nSize) {
    if (lpszBuffer == nullptr || nSize == 0) return;
    std::string path = IniPathFor(platform::system::ExecutablePath());
    std::snprintf(lpszBuffer, nSize, "%s", path.c_str());
}

void ReadIniFile() {
    VINFO* lpVInfo = GetVInfo();
    RestartPositionPacing();
    std::string path = IniPath();
    for (const SystemSetting& setting : kSystemSettings) {
        if (setting.textField != nullptr) {
            char* field = lpVInfo->*setting.textField;
            platform::profile::GetString(kSectionSystem, setting.key, "", field, MAX_PATH_BUFFER,
                                         path);
            continue;
        }
        int value =
            platform::profile::GetInt(kSectionSystem, setting.key, setting.defaultValue, path);
        lpVInfo->*setting.intField = setting.check != nullptr ? setting.check(value) : value;
    }
    std::memcpy(lpVInfo->szOldPictureFolder, lpVInfo->szPictureFolder, MAX_PATH_BUFFER);
    lpVInfo->nFramePeriod = DrawSpeedPeriod[lpVInfo->nDrawSpeed];
    for (const DisplaySetting& setting : kDisplaySettings)
        lpVInfo->*setting.field = ReadSwitch(setting, path);
    ReadCaptionFont(path);
}

namespace {
// A read-only settings file is kept as it is, but the user learns that nothing was saved.
int ReportUnwritable(bool bWritten) {
    if (!bWritten) platform::system::ReportProblem("設定ファイルに書き込めません: " + IniPath());
    return bWritten ? 1 : 0;
}
}  // namespace

int WriteIniFile() {
    VINFO* lpVInfo = GetVInfo();
    // All 17 keys go into the file in one replacement: it never holds half of a save.
    std::vector<std::pair<std::string, std::string>> entries;
    for (SystemKey key : kSystemWriteOrder) {
        const SystemSetting* setting = &kSystemSettings[key];
        if (setting->textField != nullptr) {
            entries.emplace_back(setting->key, lpVInfo->*setting->textField);
            continue;
        }
        if (key == SYS_READ_FILE_POS &&
            CompareNoCaseAscii(lpVInfo->szOldPictureFolder, lpVInfo->szPictureFolder) != 0) {
            // A position never carries over to another folder.
            lpVInfo->nPicturePos = -1;
        }
        entries.emplace_back(setting->key, FormatInt(lpVInfo->*setting->intField));
    }
    return ReportUnwritable(platform::profile::WriteStrings(kSectionSystem, entries, IniPath()));
}

int WriteDisplaySettings() {
    // All switches in one replacement, each as 1 or 0.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const DisplaySetting& setting : kDisplaySettings)
        entries.emplace_back(setting.key, FormatInt(GetVInfo()->*setting.field != 0 ? 1 : 0));
    return ReportUnwritable(platform::profile::WriteStrings(kSectionDisplay, entries, IniPath()));
}

void SetReadFilePosSaving(int bSave) {
    g_bSaveReadFilePos = bSave;
    RestartPositionPacing();
}

namespace {
void WritePositionNow() {
    g_bPositionWritten = 1;
    g_dwPositionWriteTick = platform::clock::Tick();
    g_bPositionPending = 0;
    ReportUnwritable(platform::profile::WriteString(
        kSectionSystem, "READ_FILE_POS", FormatInt(GetVInfo()->nPicturePos).c_str(), IniPath()));
}
}  // namespace

void WriteReadFilePos() {
    if (IsSmallPreview() || !g_bSaveReadFilePos) return;
    if (g_bPositionWritten &&
        platform::clock::Tick() - g_dwPositionWriteTick < kPositionWriteGapMs) {
        g_bPositionPending = 1;
        return;
    }
    WritePositionNow();
}

void FlushReadFilePos() {
    if (g_bPositionPending && !IsSmallPreview() && g_bSaveReadFilePos) WritePositionNow();
    g_bPositionPending = 0;
}
