// Control ids of the two dialogs (the layouts in resources/ carry them in their object names,
// "ctl<id>"); the layouts' own template ids are the platform's (platform/dialog.h).
#pragma once

// Settings dialog controls.
enum : int {
    IDC_PICTURE_FOLDER = 1003,
    IDC_PICTURE_BROWSE = 1004,
    IDC_SOUND_FOLDER = 1005,
    IDC_DRAW_SPEED = 1006,
    IDC_POSE_SECOND = 1007,
    IDC_PICTURE_LOWER_FOLDER = 1008,
    IDC_AFTER_IMAGE = 1009,
    IDC_DISPLAY_FILE_KIND = 1010,
    IDC_DISPLAY_ORDER = 1011,
    IDC_CHANGE_SECOND = 1013,
    IDC_SOUND_BROWSE = 1014,
    IDC_SOUND_LOWER_FOLDER = 1015,
    IDC_TAB = 1016,
    IDC_SOUND_MEDIA = 1018,
    IDC_SOUND_ORDER = 1019,
    IDC_MAX_SEARCH_FILE_NUM = 1020,
    IDC_LABEL_DISPLAY_ORDER = 1021,
    IDC_LABEL_FILE_KIND = 1022,
    IDC_LABEL_CHANGE_SECOND = 1023,
    IDC_LABEL_POSE_SECOND = 1024,
    IDC_LABEL_MAX_SEARCH = 1025,
    IDC_LABEL_EFFECT = 1026,
    IDC_LABEL_PICTURE = 1027,
    IDC_LABEL_SOUND = 1028,
    IDC_LABEL_MEDIA = 1029,
    IDC_LABEL_SOUND_ORDER = 1030,
    IDC_LABEL_DRAW_SPEED = 1031,
    IDC_PRINT_FILENAME = 1033,
    IDC_EFFECT = 1040,
    IDC_LABEL_PRINT_FILENAME = 1041,
    IDC_LABEL_DRAW_POSITION = 1043,
    IDC_DRAW_POSITION = 1044,
    IDC_HELP = 1045,
    IDC_SHARP = 1046,  // the display page's switches ([DISPLAY] of the INI file)
    IDC_WIDE = 1047,
    IDC_MORE_KINDS = 1048,
    IDC_PRINT_DATE = 1049,
    IDC_BACKGROUND = 1050,
};

// About dialog controls.
enum : int {
    IDC_MAIL_LINK = 1012,
    IDC_URL_LINK = 1036,
};
