#include <algorithm>
#include <cstring>
#include <string>

#include "core/vinfo.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "settings/caption_font_internal.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace {

using platform::gdi::LogFont;

constexpr uint32_t kChooseFontSize = 60;      // the record's own size where it came from
constexpr uint32_t kChooseFontFlags = 0x141;  // screen fonts, start from lfFont, effects
constexpr uint16_t kScreenFontType = 0x2000;
constexpr const char* kBuiltInFace = "ＭＳ ゴシック";

// The FONT keys after LF_FACENAME, in reading order. A byte key keeps the low 8 bits.
struct FontKey {
    const char* key;
    int defaultValue;
    uint8_t LogFont::*byteField;
    int32_t LogFont::*intField;
};

// The FONT keys outside the font description.
constexpr const char* kVerticalMarginKey = "VERTICAL_MARGIN";
constexpr int kVerticalMarginDefault = 8;
constexpr const char* kColourKey = "LF_RGBCOLORS";
constexpr int kColourDefault = 0x00FF00;       // green, when a face is given without a colour
constexpr uint32_t kBuiltInColour = 0xFFFFFF;  // white

constexpr int kDefaultHeightMarker = 0;  // LF_HEIGHT's default is computed from the resolution

const FontKey kFontKeys[] = {
    {"LF_CHARSET", 128, &LogFont::lfCharSet, nullptr},
    {"LF_CLIPPRECISION", 2, &LogFont::lfClipPrecision, nullptr},
    {"LF_ESCAPEMENT", 0, nullptr, &LogFont::lfEscapement},
    {"LF_HEIGHT", kDefaultHeightMarker, nullptr, &LogFont::lfHeight},
    {"LF_ITALIC", 0, &LogFont::lfItalic, nullptr},
    {"LF_ORIENTATION", 0, nullptr, &LogFont::lfOrientation},
    {"LF_OUTPRECISION", 3, &LogFont::lfOutPrecision, nullptr},
    {"LF_PITCHANDFAMILY", 49, &LogFont::lfPitchAndFamily, nullptr},
    {"LF_QUALITY", 1, &LogFont::lfQuality, nullptr},
    {"LF_STRIKEOUT", 0, &LogFont::lfStrikeOut, nullptr},
    {"LF_UNDERLINE", 0, &LogFont::lfUnderline, nullptr},
    {"LF_WEIGHT", 400, nullptr, &LogFont::lfWeight},
    {"LF_WIDTH", 0, nullptr, &LogFont::lfWidth},
};

// A byte key keeps the low 8 bits of the value.
void SetFontField(LogFont& lf, const FontKey& key, int value) {
    if (key.byteField != nullptr) {
        lf.*key.byteField = static_cast<uint8_t>(value & 0xFF);
    } else {
        lf.*key.intField = value;
    }
}

// Vertical resolution of the window's device context (the screen's before a window exists).
int LogPixelsY() {
    VINFO* lpVInfo = GetVInfo();
    platform::gdi::DeviceContext* hDC = platform::gdi::GetDC(lpVInfo->hWnd);
    int dpi = platform::gdi::GetDeviceCaps(hDC, platform::gdi::LOGPIXELSY);
    platform::gdi::ReleaseDC(lpVInfo->hWnd, hDC);
    return dpi;
}

void FillChooseFont(uint32_t color) {
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->cfFont = platform::gdi::ChooseFont{};
    lpVInfo->cfFont.lStructSize = kChooseFontSize;
    lpVInfo->cfFont.hwndOwner = lpVInfo->hWnd;
    lpVInfo->cfFont.lpLogFont = &lpVInfo->lfFont;
    lpVInfo->cfFont.Flags = kChooseFontFlags;
    lpVInfo->cfFont.rgbColors = color;
    lpVInfo->cfFont.nFontType = kScreenFontType;
}

}  // namespace

void SetDefaultCaptionFont() {
    VINFO* lpVInfo = GetVInfo();
    LogFont& lf = lpVInfo->lfFont;
    lf = LogFont{};
    for (const FontKey& key : kFontKeys) SetFontField(lf, key, key.defaultValue);
    // The built-in font is the FONT section's defaults at 12 points, in italics.
    lf.lfHeight = -platform::gdi::MulDiv(12, LogPixelsY(), 72);
    lf.lfItalic = 1;
    std::strncpy(lf.lfFaceName, kBuiltInFace, platform::gdi::LF_FACESIZE - 1);
    FillChooseFont(kBuiltInColour);
    lpVInfo->nVerticalMargin = kVerticalMarginDefault;
    CreateCaptionFont();
}

void CreateCaptionFont() {
    VINFO* lpVInfo = GetVInfo();
    lpVInfo->hFont = platform::gdi::CreateFontIndirect(lpVInfo->lfFont);
    platform::gdi::DeviceContext* hDC = platform::gdi::GetDC(lpVInfo->hWnd);
    lpVInfo->hOldFont = platform::gdi::SelectObject(hDC, lpVInfo->hFont);
    platform::gdi::ReleaseDC(lpVInfo->hWnd, hDC);
}

void ReadCaptionFont(const std::string& path) {
    VINFO* lpVInfo = GetVInfo();
    LogFont& lf = lpVInfo->lfFont;
    platform::profile::GetString(kSectionFont, "LF_FACENAME", "", lf.lfFaceName,
                                 platform::gdi::LF_FACESIZE, path);
    if (lf.lfFaceName[0] == '\0') {
        SetDefaultCaptionFont();
        return;
    }
    for (const FontKey& key : kFontKeys) {
        int defaultValue = key.defaultValue;
        if (key.intField == &LogFont::lfHeight)
            defaultValue = -platform::gdi::MulDiv(32, LogPixelsY(), 72);
        SetFontField(lf, key, platform::profile::GetInt(kSectionFont, key.key, defaultValue, path));
    }
    // A hand-edited height keeps its sign rule but not a size no screen could show.
    lf.lfHeight =
        std::clamp(lf.lfHeight, -platform::gdi::kMaxFontHeight, platform::gdi::kMaxFontHeight);
    lpVInfo->nVerticalMargin =
        platform::profile::GetInt(kSectionFont, kVerticalMarginKey, kVerticalMarginDefault, path);
    FillChooseFont(0);
    lpVInfo->cfFont.rgbColors = static_cast<uint32_t>(
        platform::profile::GetInt(kSectionFont, kColourKey, kColourDefault, path));
    CreateCaptionFont();
}
