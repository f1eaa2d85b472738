// The keys of the INI file: the SYSTEM keys (name, default, field and check, in reading order)
// and the DISPLAY switches. Reading, writing and the settings dialog all work from these tables.
#pragma once

#include "core/vinfo.h"

struct SystemSetting {
    const char* key;
    int defaultValue;                           // integer keys; folders default to ""
    int VINFO::*intField;                       // integer keys, else nullptr
    char (VINFO::*textField)[MAX_PATH_BUFFER];  // folder keys, else nullptr
    int (*check)(int value);                    // the range check on reading, or nullptr
};

// The rows of the table, in the order ReadIniFile reads them.
enum SystemKey : int {
    SYS_PRINT_FILENAME,
    SYS_PICTURE_FOLDER,
    SYS_PICTURE_LOWER_FOLDER,
    SYS_AFTER_IMAGE,
    SYS_POSE_SECOND,
    SYS_CHANGE_SECOND,
    SYS_DISPLAY_ORDER,
    SYS_DISPLAY_FILE_KIND,
    SYS_MAX_SEARCH_FILE_NUM,
    SYS_DRAW_POSTION,
    SYS_DRAW_SPEED,
    SYS_EFFECT,
    SYS_READ_FILE_POS,
    SYS_SOUND_MEDIA,
    SYS_SOUND_ORDER,
    SYS_SOUND_FOLDER,
    SYS_SOUND_LOWER_FOLDER,
    kSystemSettingCount
};

// Indexed by SystemKey.
extern const SystemSetting kSystemSettings[kSystemSettingCount];

// The order WriteIniFile writes the keys in (a new file lists them so).
extern const SystemKey kSystemWriteOrder[kSystemSettingCount];

// The VInfo field a key holds: an integer key's, or a folder key's.
int& IntSetting(SystemKey key);
char* TextSetting(SystemKey key);

// The DISPLAY keys: switches of the show, 1 on and 0 off, each with its default. They have a
// section of their own, so that SYSTEM keeps exactly its 17 keys.
struct DisplaySetting {
    const char* key;
    int defaultValue;
    int VINFO::*field;
};

// The rows of the DISPLAY table, in reading and writing order.
enum DisplayKey : int {
    DISP_SHARP,       // 1: the screen's own pixels in full colour; 0: the classic 640 x 480 frame
    DISP_WIDE,        // 1: the screen's aspect; 0: 4:3 with black bars on wider screens
    DISP_MORE_KINDS,  // 1: PNG, WebP, TIFF, HEIC/HEIF and AVIF too; 0: the chosen kinds alone
    DISP_PRINT_DATE,  // 1: the caption shows the date the photo was taken; 0: the name alone
    DISP_BACKGROUND,  // 1: the frame around the picture is the picture, blurred; 0: black
    kDisplaySettingCount
};

// Indexed by DisplayKey.
extern const DisplaySetting kDisplaySettings[kDisplaySettingCount];

// The VInfo field a DISPLAY key holds.
int& DisplaySwitch(DisplayKey key);

constexpr const char* kSectionSystem = "SYSTEM";
constexpr const char* kSectionFont = "FONT";
constexpr const char* kSectionDisplay = "DISPLAY";
