// The SYSTEM keys of the INI file: name, default, field and check, in reading order. Reading,
// writing and the settings dialog all work from this one table.
#pragma once

#include "core/vinfo.h"

struct SystemSetting {
    const char* key;
    int defaultValue;                           // integer keys; folders default to ""
    int VINFO::*intField;                       // integer keys, else nullptr
    char (VINFO::*textField)[MAX_PATH_BUFFER];  // folder keys, else nullptr
    int (*check)(int value);                    // the range check on reading, or nullptr
};

constexpr int kSystemSettingCount = 17;

// In the order ReadIniFile reads them.
extern const SystemSetting kSystemSettings[kSystemSettingCount];

// Key names in the order WriteIniFile writes them (a new file lists them so).
extern const char* const kSystemWriteOrder[kSystemSettingCount];

// The entry of a key, or nullptr.
const SystemSetting* FindSystemSetting(const char* key);

constexpr const char* kSectionSystem = "SYSTEM";
constexpr const char* kSectionFont = "FONT";
