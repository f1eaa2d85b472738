// Text far larger than the frame, as a hand-edited [FONT] section makes it: what lands on the
// sharp frame is drawn as Qt draws it there, while the stamps the text is drawn with hold no more
// than that part and together stay within the frame's own bytes, and the show's caption is drawn
// again on the next frame of a wipe without making a stamp anew.
#include <QPainter>
#include <QStaticText>

#include "display/caption.h"
#include "display_fixture.h"
#include "platform/qt/device_pixels.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/text_stamps.h"

namespace dd = platform::display;
namespace gdi = platform::gdi;

namespace {

constexpr const char* kText = "写真.jpg  [ 1 / 12 ]";
const QColor kGrey(90, 90, 90);

struct FontCase {
    const char* name;
    int height;      // LF_HEIGHT
    int escapement;  // LF_ESCAPEMENT
    bool italic;
};

const FontCase kFonts[] = {
    {"height_1000", 1000, 0, false},
    {"height_minus_1000", -1000, 0, false},
    {"height_1000_turned_45", 1000, 450, false},
    {"height_minus_1000_turned_45", -1000, 450, false},
    {"height_minus_1000_turned_minus_30", -1000, -300, false},
    {"built_in_caption_font", -16, 0, true},  // the caption font without a [FONT] section
};

gdi::LogFont LogFontOf(const FontCase& c) {
    gdi::LogFont logFont{};
    logFont.lfHeight = c.height;
    logFont.lfEscapement = c.escapement;
    logFont.lfWeight = 400;
    logFont.lfItalic = c.italic ? 1 : 0;
    logFont.lfCharSet = 128;
    std::strcpy(logFont.lfFaceName, "ＭＳ ゴシック");
    return logFont;
}

// Pixels of the two images (of one size) whose channels differ by more than `tolerance`.
int Differing(const QImage& a, const QImage& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y);
            QRgb q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > tolerance ||
                     std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                     std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    }
    return count;
}

class TextStampTest : public DisplayTest, public ::testing::WithParamInterface<FontCase> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartSharp(1920, 1080, true);
        gdi::ForgetStamps();
        font = gdi::CreateFontIndirect(LogFontOf(GetParam()));
    }

    void TearDown() override {
        gdi::DeleteObject(font);
        gdi::ForgetStamps();
        DisplayTest::TearDown();
    }

    // The pixels the back surface may hold, and the bytes they take: one frame.
    int64_t FramePixels() const {
        return static_cast<int64_t>(DDBack->image.width()) * DDBack->image.height();
    }
    int64_t FrameBytes() const { return DDBack->image.sizeInBytes(); }

    // The text's cell in the font, in logical units.
    gdi::Size Extent() {
        gdi::DeviceContext* dc = dd::GetDC(DDBack);
        gdi::SelectObject(dc, font);
        gdi::Size size;
        gdi::GetTextExtentPoint32(dc, kText, -1, &size);
        dd::ReleaseDC(DDBack, dc);
        return size;
    }

    // The text drawn by Qt itself straight onto a copy of `before`, its origin on the device
    // pixel of the logical point, at the frame's ratio, turned by the escapement.
    QImage DrawnByQt(const QImage& before, int x, int y, const QColor& colour) const {
        QImage image = before.copy();
        const dd::Surface* back = DDBack;
        const qreal scale = static_cast<qreal>(back->ratio.num) / back->ratio.den;
        QPainter painter(&image);
        painter.translate(platform::DevicePixel(back->ratio, x),
                          platform::DevicePixel(back->ratio, y));
        painter.scale(scale, scale);
        painter.rotate(-GetParam().escapement / 10.0);
        painter.setFont(gdi::QtFont(LogFontOf(GetParam())));
        painter.setPen(colour);
        QStaticText text(QString::fromUtf8(kText));
        text.setTextFormat(Qt::PlainText);
        painter.drawStaticText(QPoint(0, 0), text);
        return image;
    }

    gdi::Object* font = nullptr;
};

// Placements of the text in logical units, from its cell's extent and the frame's size.
struct Placement {
    const char* name;
    QPoint (*origin)(const gdi::Size& cell, int width, int height);
    bool beyond;  // wholly beyond the frame, however the text is turned
};

const Placement kPlacements[] = {
    {"the caption's corner", [](const gdi::Size&, int, int) { return QPoint(10, 10); }, false},
    {"ending at the counter's corner",
     [](const gdi::Size& cell, int width, int height) {
         return QPoint(width - cell.cx - 10, height - cell.cy - 10);
     },
     false},
    {"half beyond the top left",
     [](const gdi::Size& cell, int, int) { return QPoint(-cell.cx / 2, -cell.cy / 2); }, false},
    {"starting at the middle",
     [](const gdi::Size&, int width, int height) { return QPoint(width / 2, height / 2); }, false},
    // No point of the text lies further from its origin than its width and height together.
    {"wholly beyond the right",
     [](const gdi::Size& cell, int width, int) { return QPoint(width + cell.cx + cell.cy, 10); },
     true},
};

TEST_P(TextStampTest, WhatLandsIsDrawnAndNoStampHoldsMore) {
    const gdi::Size cell = Extent();
    int landed = 0;
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.name);
        const QPoint at = placement.origin(cell, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
        DDBack->image.fill(kGrey);
        const QImage before = DDBack->image.convertToFormat(QImage::Format_RGB32);
        gdi::ForgetStamps();

        gdi::DeviceContext* dc = dd::GetDC(DDBack);
        gdi::Object* old = gdi::SelectObject(dc, font);
        gdi::SetBkMode(dc, gdi::TRANSPARENT);
        gdi::SetTextColor(dc, gdi::Rgb(255, 40, 0));
        gdi::TextOut(dc, at.x(), at.y(), kText, -1);
        gdi::SelectObject(dc, old);
        dd::ReleaseDC(DDBack, dc);

        const QImage drawn = DDBack->image.convertToFormat(QImage::Format_RGB32);
        const QImage expected = DrawnByQt(before, at.x(), at.y(), QColor(255, 40, 0));
        EXPECT_EQ(Differing(drawn, expected, 0), 0)
            << vxtest::SaveFailureImages(drawn, expected, std::string("stamp-") + GetParam().name);
        landed += Differing(expected, before, 0) > 0;

        const gdi::StampFigures stamps = gdi::CountStamps();
        EXPECT_LE(stamps.largestMadePixels, FramePixels());
        EXPECT_LE(stamps.keptBytes, FrameBytes());
        if (placement.beyond) {
            EXPECT_EQ(stamps.made, 0);
            EXPECT_TRUE(expected == before);
        }
    }
    EXPECT_GE(landed, 2) << "the text lands on the frame in most placements";
}

TEST_P(TextStampTest, TheCaptionOfTheNextFrameReusesItsStampsWithinOneFrameOfBytes) {
    std::string path = Write("grey.bmp", vxtest::SolidBmp(854, 480, vxtest::Colour{90, 90, 90}));
    std::vector<char*> list{path.data()};
    lpVInfo->lpPictureList = list.data();
    lpVInfo->nPictureCount = 1;
    lpVInfo->nPicturePos = 0;
    lpVInfo->nPrintFileName = 1;
    lpVInfo->hFont = font;
    lpVInfo->cfFont.rgbColors = gdi::Rgb(255, 255, 255);
    DDBack->image.fill(kGrey);
    const QImage picture = DDBack->image.copy();

    // The frames of a wipe: the picture laid again, then the caption (two texts, each with its
    // shadow) over it.
    QImage first;
    int madeByTheFirst = 0;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        DDBack->image = picture.copy();
        DrawCaption();
        const gdi::StampFigures stamps = gdi::CountStamps();
        EXPECT_LE(stamps.keptBytes, FrameBytes());
        EXPECT_LE(stamps.largestMadePixels, FramePixels());
        if (frame == 0) {
            first = DDBack->image.copy();
            madeByTheFirst = stamps.made;
            EXPECT_NE(first, picture) << "the caption shows";
        } else {
            EXPECT_EQ(stamps.made, madeByTheFirst) << "no stamp is made again";
            EXPECT_TRUE(DDBack->image == first);
        }
    }
    lpVInfo->hFont = nullptr;
    lpVInfo->lpPictureList = nullptr;
    lpVInfo->nPictureCount = 0;
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextStampTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
