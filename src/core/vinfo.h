// VInfo: the one record of settings and run-time state that every part of the show shares.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::system {
struct InstanceLock;
}

// Room for a path of the system's length limit (4095 bytes) and its terminator.
constexpr int MAX_PATH_BUFFER = 4096;

// Room for the CD track table.
constexpr int MAX_TRACK_COUNT = 128;

enum RunMode : int {
    MODE_SCREENSAVER = 0,
    MODE_CONFIG = 1,
    MODE_PREVIEW = 2,
    MODE_OTHER = 4,
};

// Values of the settings the show branches on, as the INI file stores them.
enum DisplayFileKind : int {  // nDisplayFileKind: which picture files the search takes
    DISPLAY_FILE_KIND_BMP = 0,
    DISPLAY_FILE_KIND_JPG = 1,
    DISPLAY_FILE_KIND_GIF = 2,
    DISPLAY_FILE_KIND_BMP_JPG = 3,
    DISPLAY_FILE_KIND_BMP_GIF = 4,
    DISPLAY_FILE_KIND_JPG_GIF = 5,
    DISPLAY_FILE_KIND_ALL = 6,
};
enum DisplayOrder : int {  // nDisplayOrder
    DISPLAY_ORDER_NAME = 0,
    DISPLAY_ORDER_NAME_CONTINUED = 1,  // name order, from where the last run stopped
    DISPLAY_ORDER_RANDOM = 2,
};
enum Effect : int {  // nEffect: how a picture comes in
    EFFECT_PLAIN = 0,
    EFFECT_WIPE = 1,  // a wipe from left to right
    EFFECT_FADE = 2,  // a cross-fade from the picture on show
};
enum SoundMedia : int {  // nSoundMedia: 1 to 7 and 10 are music files of the folder
    SOUND_MEDIA_NONE = 0,
    SOUND_MEDIA_WAV = 1,
    SOUND_MEDIA_WAV_MID = 2,
    SOUND_MEDIA_WAV_MP3 = 3,
    SOUND_MEDIA_MID = 4,
    SOUND_MEDIA_MID_MP3 = 5,
    SOUND_MEDIA_MP3 = 6,
    SOUND_MEDIA_WAV_MID_MP3 = 7,
    SOUND_MEDIA_M3U = 8,
    SOUND_MEDIA_CD = 9,
    SOUND_MEDIA_ALL_MUSIC = 10,  // every kind the mixer plays, newest last
};
enum SoundOrder : int {  // nSoundOrder
    SOUND_ORDER_NAME = 0,
    SOUND_ORDER_RANDOM = 1,
};

using HWND = platform::Window*;

// Fields in the order the show has always kept them.
struct VINFO {
    void* hInst;
    HWND hWnd;
    platform::system::InstanceLock* hMutex;
    int bEndFlag;
    int nScrnWidth;
    int nScrnHeight;
    int nRunMode;
    int nFramePeriod;
    int nPrintFileName;
    platform::gdi::Object* hBlackBrush;
    platform::gdi::LogFont lfFont;
    platform::gdi::ChooseFont cfFont;
    int nVerticalMargin;
    platform::gdi::Object* hFont;
    platform::gdi::Object* hOldFont;
    char szPictureFolder[MAX_PATH_BUFFER];
    char szOldPictureFolder[MAX_PATH_BUFFER];
    char** lpPictureList;
    int bPictureLowerFolder;
    int bAfterImage;
    int nPictureCount;
    int nPicturePos;
    int nDrawSpeed;
    int nDrawPosition;
    int nPoseSecond;
    int nChangeSecond;
    int nDisplayOrder;
    int nDisplayFileKind;
    int nMaxSearchFileNum;
    struct {
        int x;
        int y;
        int width;
        int height;
    } rcPicture;
    int nEffect;
    int nSoundMedia;
    int nSoundOrder;
    int nSoundCount;
    int nSoundPos;
    int nPlaySoundFlag;
    char szSoundFolder[MAX_PATH_BUFFER];
    char** lpSoundList;
    int bSoundLowerFolder;
    void* fpM3u;  // the open play list (a FILE*), owned by the play-list reader
    char szM3uSoundFileName[MAX_PATH_BUFFER];
    int* lpTrackOrder;
    int nTrackOrder[MAX_TRACK_COUNT];
    // [DISPLAY] options of the full-screen show: the screen's own pixels in full colour
    // (else the classic 640 x 480 frame at 16 bits), and the screen's aspect (else 4:3).
    int bSharp;
    int bWide;
    // [DISPLAY] PNG, WebP, TIFF, HEIC/HEIF and AVIF beside the kinds DISPLAY_FILE_KIND chooses.
    int bMoreKinds;
    // [DISPLAY] PRINT_DATE: the caption adds the date the photo was taken.
    int bPrintDate;
    // [DISPLAY] BACKGROUND: what the picture leaves of the frame shows the picture itself,
    // enlarged, blurred and darkened, instead of black.
    int bBackground;
    // The date taken of the picture last loaded into slot 0 (the one on show); year 0: none.
    struct {
        int year;
        int month;
        int day;
    } stPictureDate;
};

// The record's address.
VINFO* GetVInfo();

// Zeroes the record, then sets the start-up defaults (640 x 480, 30 ms per frame, sharp and
// wide, the date in the caption).
void InitVInfo();

// Frees the instance lock, the lists (not in the small preview), the caption font and the
// black brush, emptying each; safe to call again.
void ReleaseVInfo();

// Preview mode with a drawing area below 200 pixels in both directions.
int IsSmallPreview();

// The picture position after nPos in a list of nCount: 0 after the last one and for a position
// outside the list (a hand-edited READ_FILE_POS may hold any int, even INT_MAX).
int NextPicturePos(int nPos, int nCount);
