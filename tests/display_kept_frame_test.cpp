// The frame a window keeps in its own pixels where it shows the back surface pixel for pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/qt/kept_frame.h"

namespace {

using platform::window::KeptFrame;

// A back surface of the size: red, with a blue square at (4, 4).
QImage Back(const QSize& size) {
    QImage back(size, QImage::Format_RGB32);
    back.fill(QColor(255, 0, 0));
    for (int y = 4; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) back.setPixelColor(x, y, QColor(0, 0, 255));
    }
    return back;
}

// Window pixels as Qt's backing store has them, filled with a colour no frame has.
QImage WindowPixels(const QSize& size) {
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(0, 255, 0));
    return pixels;
}

struct HeldCase {
    const char* name;
    QSize window;
    QSize back;
    QPoint origin;  // window = back + origin
};

class KeptFrameHeld : public testing::TestWithParam<HeldCase> {};

TEST_P(KeptFrameHeld, TheWindowPixelsKeepTheFrameAndTellOnlyWhatChanged) {
    const HeldCase& c = GetParam();
    QImage pixels = WindowPixels(c.window);
    QImage back = Back(c.back);
    KeptFrame kept;
    const int holder = 0;

    KeptFrame::Change first = kept.TakeInto(pixels, c.origin, back, QRegion(), &holder);
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(kept.Holder(), &holder);
    const QRect shown = QRect(c.origin, c.back) & pixels.rect();
    EXPECT_EQ(kept.HeldAt(), shown.topLeft());
    ASSERT_EQ(kept.Image().size(), shown.size());
    // The frame's part on the window, shared with its pixels; black bars around it.
    EXPECT_EQ(kept.Image().constBits(), pixels.constScanLine(shown.top()) + shown.left() * 4);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            QColor want =
                shown.contains(x, y) ? back.pixelColor(QPoint(x, y) - c.origin) : QColor(Qt::black);
            ASSERT_EQ(pixels.pixelColor(x, y), want) << x << ", " << y;
        }
    }

    // A change of two rows of which one really differs: that one is told, in Image()'s terms.
    back.setPixelColor(5, 10, QColor(255, 255, 255));
    KeptFrame::Change second =
        kept.TakeInto(pixels, c.origin, back, QRegion(QRect(0, 10, c.back.width(), 2)), &holder);
    EXPECT_FALSE(second.whole);
    EXPECT_EQ(second.pixels, QRegion(QRect(0, 10, c.back.width(), 1).translated(c.origin) & shown)
                                 .translated(-shown.topLeft()));
    EXPECT_EQ(kept.Image().pixelColor(QPoint(5, 10) + c.origin - shown.topLeft()),
              QColor(255, 255, 255));

    // The same again changes nothing; a present of another size takes the whole frame.
    EXPECT_TRUE(kept.TakeInto(pixels, c.origin, back, QRegion(QRect(0, 10, 4, 2)), &holder)
                    .pixels.isEmpty());
    QImage smaller = Back(c.back - QSize(2, 2));
    EXPECT_TRUE(
        kept.TakeInto(pixels, c.origin, smaller, QRegion(QRect(0, 0, 4, 4)), &holder).whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFrameHeld,
    testing::Values(HeldCase{"centred", QSize(40, 30), QSize(20, 16), QPoint(10, 7)},
                    HeldCase{"overhang", QSize(40, 30), QSize(42, 30), QPoint(-1, 0)},
                    HeldCase{"exact", QSize(24, 20), QSize(24, 20), QPoint(0, 0)}),
    [](const testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

TEST(KeptFrame, ReleaseCopiesTheFrameOutOfTheWindowPixels) {
    QImage pixels = WindowPixels(QSize(30, 20));
    const QImage back = Back(QSize(20, 20));
    KeptFrame kept;
    const int holder = 0;
    const int other = 0;
    kept.TakeInto(pixels, QPoint(5, 0), back, QRegion(), &holder);

    kept.Release(&other);  // not its holder: nothing happens
    EXPECT_EQ(kept.Holder(), &holder);
    kept.Release(&holder);
    EXPECT_EQ(kept.Holder(), nullptr);
    pixels.fill(QColor(0, 255, 0));  // the window's pixels go
    ASSERT_EQ(kept.Image().size(), QSize(20, 20));
    EXPECT_EQ(kept.Image().pixelColor(5, 5), QColor(0, 0, 255));
    EXPECT_EQ(kept.Image().pixelColor(0, 0), QColor(255, 0, 0));

    // Taken into pixels again, the whole frame goes there; a copy of its own replaces that.
    EXPECT_TRUE(
        kept.TakeInto(pixels, QPoint(5, 0), back, QRegion(QRect(0, 0, 2, 2)), &holder).whole);
    EXPECT_EQ(pixels.pixelColor(10, 5), QColor(0, 0, 255));
    EXPECT_TRUE(kept.Take(back, QRegion(QRect(0, 0, 2, 2))).whole);
    EXPECT_EQ(kept.Holder(), nullptr);
    kept.Forget(&holder);  // no longer held there: the copy stays
    EXPECT_EQ(kept.Image().pixelColor(5, 5), QColor(0, 0, 255));
}

}  // namespace
