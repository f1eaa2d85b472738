// Fonts: a font description turned into a Qt font, with the faces this system lacks mapped to
// installed ones.
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_objects.h"

namespace platform::gdi {
namespace {

struct FaceMapping {
    const char* face;
    const char* installed;
};

// Windows' Japanese faces and the IPA faces that stand in for them.
const FaceMapping kFaceMap[] = {
    {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},     {"ＭＳ 明朝", "IPAMincho"},    {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS PMincho", "IPAPMincho"}, {"ＭＳ ＵＩ Gothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
};

// Height of a font with no size given.
constexpr int kDefaultPixelHeight = 16;

}  // namespace

const char* MapFaceName(const char* faceName) {
    if (faceName == nullptr) return "";
    for (const FaceMapping& mapping : kFaceMap) {
        if (std::strcmp(mapping.face, faceName) == 0) return mapping.installed;
    }
    return faceName;
}

QFont QtFont(const LogFont& logFont) {
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
    QFont font(QString::fromUtf8(MapFaceName(face)));
    if (logFont.lfHeight < 0) {
        // Negative: the character height (the cell without its internal leading).
        font.setPixelSize(-logFont.lfHeight);
    } else if (logFont.lfHeight > 0) {
        // Positive: the whole cell; scale the pixel size so the cell comes out that high.
        font.setPixelSize(logFont.lfHeight);
        qreal cell = QFontMetricsF(font).height();
        if (cell > 0) {
            int pixels = static_cast<int>(std::lround(logFont.lfHeight * logFont.lfHeight / cell));
            font.setPixelSize(pixels > 0 ? pixels : 1);
        }
    } else {
        font.setPixelSize(kDefaultPixelHeight);
    }
    if (logFont.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

}  // namespace platform::gdi
