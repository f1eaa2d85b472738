// Fonts: a font description made into a GDI font at the device pixels, with the Japanese faces
// the texts name mapped to installed ones where the system lacks them.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "platform/gdi.h"
#include "platform/win32/device_context.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::gdi {
namespace {

// A face the system lacks is replaced by an installed one of its kind, told by a word in its
// name: Windows' own faces first, then the IPA faces (Wine reads them through fontconfig).
struct FaceKind {
    const char* word;
    const wchar_t* faces[3];
};

const FaceKind kFaceKinds[] = {
    {"Ｐ明朝", {L"MS PMincho", L"ＭＳ Ｐ明朝", L"IPAPMincho"}},
    {"pmincho", {L"MS PMincho", L"ＭＳ Ｐ明朝", L"IPAPMincho"}},
    {"Ｐゴシック", {L"MS PGothic", L"ＭＳ Ｐゴシック", L"IPAPGothic"}},
    {"pgothic", {L"MS PGothic", L"ＭＳ Ｐゴシック", L"IPAPGothic"}},
    {"ui gothic", {L"MS UI Gothic", L"MS PGothic", L"IPAPGothic"}},
    {"明朝", {L"MS Mincho", L"ＭＳ 明朝", L"IPAMincho"}},
    {"mincho", {L"MS Mincho", L"ＭＳ 明朝", L"IPAMincho"}},
    {"ゴシック", {L"MS Gothic", L"ＭＳ ゴシック", L"IPAGothic"}},
    {"gothic", {L"MS Gothic", L"ＭＳ ゴシック", L"IPAGothic"}},
};

// Height of a font with no size given.
constexpr int kDefaultHeight = -16;

int CALLBACK NoteFace(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                      LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

int CALLBACK NoteJapaneseFace(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                              LPARAM found) {
    // Faces whose names start with '@' are the vertical variants.
    if (font->lfFaceName[0] == L'@') return 1;
    *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
    return 0;
}

bool Installed(HDC screen, const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::wstring AnyJapaneseFace(HDC screen) {
    LOGFONTW wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    std::wstring face;
    EnumFontFamiliesExW(screen, &wanted, NoteJapaneseFace, reinterpret_cast<LPARAM>(&face), 0);
    return face;
}

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower.find(word) != std::string::npos;
}

std::wstring FindFace(const std::string& name) {
    HDC screen = ::GetDC(nullptr);
    std::wstring found;
    std::wstring wide = win32::Utf8ToWide(name);
    if (Installed(screen, wide)) found = wide;
    for (const FaceKind& kind : kFaceKinds) {
        if (!found.empty() || !ContainsNoCase(name, kind.word)) continue;
        for (const wchar_t* face : kind.faces) {
            if (Installed(screen, face)) {
                found = face;
                break;
            }
        }
    }
    if (found.empty()) found = AnyJapaneseFace(screen);
    ::ReleaseDC(nullptr, screen);
    // Without any Japanese face GDI's own choice for the name is the best there is.
    return found.empty() ? wide : found;
}

}  // namespace

std::wstring InstalledFace(const char* faceName) {
    // The font list is asked once per name: the show draws with the same few all the time.
    static std::map<std::string, std::wstring> known;
    std::string name(faceName != nullptr ? faceName : "");
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, FindFace(name)).first;
    return it->second;
}

namespace {

HFONT MakeFont(const LogFont& logFont, PixelRatio ratio) {
    LOGFONTW font{};
    int height = std::clamp(logFont.lfHeight, -kMaxFontHeight, kMaxFontHeight);
    if (height == 0) height = kDefaultHeight;
    // The sign rule holds at any scale: the ratio scales the magnitude alone.
    font.lfHeight = ::MulDiv(height, ratio.num, ratio.den);
    font.lfWidth = ::MulDiv(logFont.lfWidth, ratio.num, ratio.den);
    font.lfEscapement = logFont.lfEscapement;
    font.lfOrientation = logFont.lfOrientation;
    font.lfWeight = std::clamp(logFont.lfWeight, 0, 1000);
    font.lfItalic = logFont.lfItalic;
    font.lfUnderline = logFont.lfUnderline;
    font.lfStrikeOut = logFont.lfStrikeOut;
    font.lfCharSet = logFont.lfCharSet;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Smoothed by grey levels alone: smoothing by colour channel gives text tinted fringes.
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = logFont.lfPitchAndFamily;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    std::wstring installed = InstalledFace(face);
    std::wcsncpy(font.lfFaceName, installed.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

}  // namespace

HFONT FontFor(DeviceContext* dc) {
    static Object* const systemFont = [] {
        LogFont logFont;
        logFont.lfHeight = kDefaultHeight;
        logFont.lfWeight = 700;
        logFont.lfCharSet = SHIFTJIS_CHARSET;
        auto* font = static_cast<Object*>(CreateFontIndirect(logFont));
        font->stock = true;
        return font;
    }();
    Object* font = dc->font != nullptr ? dc->font : systemFont;
    if (font->hfont == nullptr || !(font->fontRatio == dc->ratio)) {
        if (font->hfont != nullptr) ::DeleteObject(font->hfont);
        font->hfont = MakeFont(font->font, dc->ratio);
        font->fontRatio = dc->ratio;
    }
    return font->hfont;
}

}  // namespace platform::gdi
