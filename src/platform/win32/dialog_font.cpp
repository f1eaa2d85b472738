#include "platform/win32/dialog_font.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace platform::dialog {
namespace {

// Japanese user-interface faces, best first.
constexpr const wchar_t* kFaces[] = {L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI"};

// The code-page bit of Japanese (932) letters in a font's signature.
constexpr DWORD kJapaneseCodePage = 1u << 17;

bool HasJapanese(HDC dc, HFONT font) {
    HGDIOBJ old = SelectObject(dc, font);
    FONTSIGNATURE signature{};
    GetTextCharsetInfo(dc, &signature, 0);
    SelectObject(dc, old);
    return (signature.fsCsb[0] & kJapaneseCodePage) != 0;
}

// A face the enumeration offered for Japanese, and whether its pitch varies.
struct Face {
    std::wstring name;
    bool proportional = false;
};

int CALLBACK NoteFace(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                      LPARAM context) {
    auto* faces = reinterpret_cast<std::vector<Face>*>(context);
    if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == L'@') return 1;
    // TMPF_FIXED_PITCH set means the pitch varies.
    faces->push_back({font->lfFaceName, (metrics->tmPitchAndFamily & TMPF_FIXED_PITCH) != 0});
    return 1;
}

std::vector<Face> Enumerate(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    std::vector<Face> faces;
    EnumFontFamiliesExW(dc, &wanted, NoteFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// True when the face draws the dialogs' kinds of letters itself (a fallback face may claim
// Western letters it does not have).
bool DrawsOurLetters(HDC dc, const std::wstring& face) {
    LOGFONTW wanted{};
    wanted.lfHeight = -12;
    lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ old = SelectObject(dc, font);
    const wchar_t sample[] = L"Aa1(ｷｬﾝｾﾙ表示順番ファイル)";
    WORD glyphs[std::size(sample)] = {};
    int count = static_cast<int>(std::size(sample)) - 1;
    bool all = GetGlyphIndicesW(dc, sample, count, glyphs, GGI_MARK_NONEXISTING_GLYPHS) ==
                   static_cast<DWORD>(count) &&
               std::find(glyphs, glyphs + count, 0xFFFF) == glyphs + count;
    SelectObject(dc, old);
    DeleteObject(font);
    return all;
}

// The first installed face of kFaces, else another that draws our letters, proportional if
// there is one.
std::wstring JapaneseFace(HDC dc) {
    for (const wchar_t* face : kFaces) {
        if (!Enumerate(dc, face).empty()) return face;
    }
    std::vector<Face> faces = Enumerate(dc, L"");
    std::stable_partition(faces.begin(), faces.end(),
                          [](const Face& face) { return face.proportional; });
    for (const Face& face : faces) {
        if (DrawsOurLetters(dc, face.name)) return face.name;
    }
    return {};
}

BOOL CALLBACK SetChildFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

}  // namespace

HFONT UseJapaneseFace(HWND dialog) {
    auto templateFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (templateFont == nullptr) return nullptr;
    HDC dc = GetDC(dialog);
    std::wstring face = HasJapanese(dc, templateFont) ? std::wstring() : JapaneseFace(dc);
    ReleaseDC(dialog, dc);
    if (face.empty()) return nullptr;
    LOGFONTW font{};
    GetObjectW(templateFont, sizeof font, &font);
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    font.lfCharSet = DEFAULT_CHARSET;
    HFONT japanese = CreateFontIndirectW(&font);
    if (japanese == nullptr) return nullptr;
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(japanese), FALSE);
    EnumChildWindows(dialog, SetChildFont, reinterpret_cast<LPARAM>(japanese));
    return japanese;
}

}  // namespace platform::dialog
