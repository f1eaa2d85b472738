/*
 * Tables that tie each INI key to its VINFO field through member pointers, with a default and an
 * optional range check. The settings reader walks kSystemSettings in table order, while the writer
 * follows kSystemWriteOrder. The accessors at the end index the tables by key, so each table's
 * entries must stay in the order of its key enum.
 */
#include "settings/settings_table.h"

namespace {
// DRAW_SPEED indexes the five-entry DrawSpeedPeriod, so only 0 to 4 pass; 3 stays 3 (25 ms), while
// 7 or -1 become 2 (33 ms).
int CheckDrawSpeed(int value) {
    return (value < 0 || value > 4) ? 2 : value;
}
// -1 is the lowest stored position, the value a folder change writes; -5 becomes -1, and 0 or
// above is kept.
int CheckReadFilePos(int value) {
    return value < -1 ? -1 : value;
}
}  // namespace

// Exactly one of intField and textField is set in each entry; the text keys' default of 0 is
// unused, since they are read with an empty default.
const SystemSetting kSystemSettings[kSystemSettingCount] = {
    {"PRINT_FILENAME", 1, &VINFO::nPrintFileName, nullptr, nullptr},
    {"PICTURE_FOLDER", 0, nullptr, &VINFO::szPictureFolder, nullptr},
    {"PICTURE_LOWER_FOLDER", 0, &VINFO::bPictureLowerFolder, nullptr, nullptr},
    {"AFTER_IMAGE", 0, &VINFO::bAfterImage, nullptr, nullptr},
    {"POSE_SECOND", 2, &VINFO::nPoseSecond, nullptr, nullptr},
    {"CHANGE_SECOND", 5, &VINFO::nChangeSecond, nullptr, nullptr},
    {"DISPLAY_ORDER", 1, &VINFO::nDisplayOrder, nullptr, nullptr},
    {"DISPLAY_FILE_KIND", 3, &VINFO::nDisplayFileKind, nullptr, nullptr},
    {"MAX_SEARCH_FILE_NUM", 200, &VINFO::nMaxSearchFileNum, nullptr, nullptr},
    {"DRAW_POSTION", 0, &VINFO::nDrawPosition, nullptr, nullptr},
    {"DRAW_SPEED", 2, &VINFO::nDrawSpeed, nullptr, CheckDrawSpeed},
    {"EFFECT", 0, &VINFO::nEffect, nullptr, nullptr},
    {"READ_FILE_POS", -1, &VINFO::nPicturePos, nullptr, CheckReadFilePos},
    {"SOUND_MEDIA", 0, &VINFO::nSoundMedia, nullptr, nullptr},
    {"SOUND_ORDER", 0, &VINFO::nSoundOrder, nullptr, nullptr},
    {"SOUND_FOLDER", 0, nullptr, &VINFO::szSoundFolder, nullptr},
    {"SOUND_LOWER_FOLDER", 0, &VINFO::bSoundLowerFolder, nullptr, nullptr},
};

// Lists every SystemKey once; the writer emits the keys in this order, not in table order.
const SystemKey kSystemWriteOrder[kSystemSettingCount] = {
    SYS_CHANGE_SECOND,
    SYS_PRINT_FILENAME,
    SYS_PICTURE_FOLDER,
    SYS_PICTURE_LOWER_FOLDER,
    SYS_AFTER_IMAGE,
    SYS_DRAW_POSTION,
    SYS_DRAW_SPEED,
    SYS_POSE_SECOND,
    SYS_DISPLAY_ORDER,
    SYS_READ_FILE_POS,
    SYS_DISPLAY_FILE_KIND,
    SYS_MAX_SEARCH_FILE_NUM,
    SYS_EFFECT,
    SYS_SOUND_MEDIA,
    SYS_SOUND_ORDER,
    SYS_SOUND_FOLDER,
    SYS_SOUND_LOWER_FOLDER,
};

// Every switch defaults to on except BACKGROUND; the reader keeps the default unless the value is
// exactly 0 or 1.
const DisplaySetting kDisplaySettings[kDisplaySettingCount] = {
    {"SHARP", 1, &VINFO::bSharp},           {"WIDE", 1, &VINFO::bWide},
    {"MORE_KINDS", 1, &VINFO::bMoreKinds},  {"PRINT_DATE", 1, &VINFO::bPrintDate},
    {"BACKGROUND", 0, &VINFO::bBackground},
};

// The key must name an integer setting, one whose entry has an intField.
int& IntSetting(SystemKey key) {
    return GetVInfo()->*kSystemSettings[key].intField;
}

char* TextSetting(SystemKey key) {
    return GetVInfo()->*kSystemSettings[key].textField;
}

int& DisplaySwitch(DisplayKey key) {
    return GetVInfo()->*kDisplaySettings[key].field;
}
