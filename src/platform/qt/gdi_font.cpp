// Fonts: a font description turned into a Qt font, with the faces this system lacks mapped to
// installed ones.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/qt_app.h"

namespace platform::gdi {
namespace {

// A face this system lacks is replaced by an installed one of its kind, told by a word in its
// name, so Japanese text always has glyphs.
struct FaceKind {
    const char* word;
    const char* installed;
};

const FaceKind kFaceKinds[] = {
    {"Ｐ明朝", "IPAPMincho"},  {"pmincho", "IPAPMincho"},   {"Ｐゴシック", "IPAPGothic"},
    {"pgothic", "IPAPGothic"}, {"ui gothic", "IPAPGothic"}, {"明朝", "IPAMincho"},
    {"mincho", "IPAMincho"},   {"ゴシック", "IPAGothic"},   {"gothic", "IPAGothic"},
};

// The stand-in for any other missing face: a face with Japanese coverage.
constexpr const char* kFallbackFace = "IPAGothic";

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower.find(word) != std::string::npos;
}

// Height of a font with no size given.
constexpr int kDefaultPixelHeight = 16;

}  // namespace

const char* MapFaceName(const char* faceName) {
    if (faceName == nullptr || faceName[0] == '\0') return kFallbackFace;
    if (!qt::EnsureApplication()) return faceName;
    if (QFontDatabase::hasFamily(QString::fromUtf8(faceName))) return faceName;
    std::string face(faceName);
    for (const FaceKind& kind : kFaceKinds) {
        if (ContainsNoCase(face, kind.word)) return kind.installed;
    }
    return kFallbackFace;
}

namespace {
QFont MakeQtFont(const LogFont& logFont) {
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    QFont font(QString::fromUtf8(MapFaceName(face)));
    int height = std::clamp(logFont.lfHeight, -kMaxFontHeight, kMaxFontHeight);
    if (height < 0) {
        // Negative: the character height (the cell without its internal leading).
        font.setPixelSize(-height);
    } else if (height > 0) {
        // Positive: the whole cell; scale the pixel size so the cell comes out that high.
        font.setPixelSize(height);
        qreal cell = QFontMetricsF(font).height();
        if (cell > 0) {
            int pixels = static_cast<int>(std::lround(height * height / cell));
            font.setPixelSize(pixels > 0 ? pixels : 1);
        }
    } else {
        font.setPixelSize(kDefaultPixelHeight);
    }
    if (logFont.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    // Smoothing by colour channel would give text tinted fringes: edges blend grey alone.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

// The fonts of the last few descriptions: a face lookup in the font database costs more than
// drawing a whole caption, and the show draws its caption with the same font every frame.
constexpr size_t kCachedFonts = 8;
}  // namespace

QFont QtFont(const LogFont& logFont) {
    thread_local std::vector<std::pair<LogFont, QFont>> cache;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (std::memcmp(&cache[i].first, &logFont, sizeof logFont) != 0) continue;
        if (i > 0) std::swap(cache[i], cache[0]);
        return cache[0].second;
    }
    QFont font = MakeQtFont(logFont);
    if (cache.size() == kCachedFonts) cache.pop_back();
    cache.insert(cache.begin(), {logFont, font});
    return font;
}

}  // namespace platform::gdi
