// The caption's pixels on the back surface: its shadow, the counter's corner, and when nothing
// is drawn at all.
#include "display/caption.h"

#include <QImage>

#include "display/caption_text.h"
#include "display_fixture.h"

namespace dd = platform::display;
namespace gdi = platform::gdi;

namespace {

// Channel tolerance where an antialiased edge of the text is blended over its shadow on the
// RGB565 back surface (five bits of blue, blended at that precision); a missing or misplaced
// shadow is off by far more.
constexpr int kBlendTolerance = 24;

bool Reddish(QRgb p) {
    return qRed(p) > 128 && qGreen(p) < 64 && qBlue(p) < 64;
}
bool Cyanish(QRgb p) {
    return qRed(p) < 64 && qGreen(p) > 128 && qBlue(p) > 128;
}

// The smallest rectangle holding every pixel of `area` that passes the test.
template <typename Test>
QRect InkBox(const QImage& image, QRect area, Test test) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

std::string Describe(const QRect& r) {
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")-(" +
           std::to_string(r.right()) + ", " + std::to_string(r.bottom()) + ")";
}

}  // namespace

class CaptionTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartFullScreen();
        gdi::LogFont logFont{};
        logFont.lfHeight = -24;
        logFont.lfCharSet = 128;
        std::strcpy(logFont.lfFaceName, "ＭＳ ゴシック");
        lpVInfo->hFont = gdi::CreateFontIndirect(logFont);
        lpVInfo->cfFont.rgbColors = gdi::Rgb(255, 0, 0);
        lpVInfo->nPrintFileName = 1;
        SetList("/photos/旅行/写真.jpg", 12);
    }

    void TearDown() override {
        gdi::DeleteObject(lpVInfo->hFont);
        lpVInfo->hFont = nullptr;
        lpVInfo->lpPictureList = nullptr;
        lpVInfo->nPictureCount = 0;
        DisplayTest::TearDown();
    }

    // A list of `count` pictures, the current (first) one at `path`.
    void SetList(const std::string& path, int count) {
        paths.assign(static_cast<size_t>(count), "/photos/other.jpg");
        paths[0] = path;
        list.clear();
        for (std::string& p : paths) list.push_back(p.data());
        lpVInfo->lpPictureList = list.data();
        lpVInfo->nPictureCount = count;
        lpVInfo->nPicturePos = 0;
    }

    QImage BackImage() const { return DDBack->image.convertToFormat(QImage::Format_RGB32); }

    std::vector<std::string> paths;
    std::vector<char*> list;
};

// Red caption over black: the red channel is the text alone (coverage a = red / 255); the cyan
// shadow, one pixel right and below, lies under the text, so green and blue are the text's
// coverage one pixel up and left, times what the text leaves uncovered (1 - a).
TEST_F(CaptionTest, RedCaptionHasACyanShadowOnePixelRightAndBelow) {
    DrawCaption();
    QImage image = BackImage();
    const QRect top(1, 1, 638, 60);
    int shadowOnly = 0;
    int mismatches = 0;
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    for (int y = top.top(); y <= top.bottom(); ++y) {
        for (int x = top.left(); x <= top.right(); ++x) {
            QRgb p = image.pixel(x, y);
            int textAbove = qRed(image.pixel(x - 1, y - 1));
            int shadow = textAbove * (255 - qRed(p)) / 255;
            expected.setPixel(x, y, qRgb(qRed(p), shadow, shadow));
            if (std::abs(qGreen(p) - shadow) > kBlendTolerance ||
                std::abs(qBlue(p) - shadow) > kBlendTolerance) {
                ++mismatches;
            }
            shadowOnly += qRed(p) == 0 && qGreen(p) > 200;
        }
    }
    EXPECT_EQ(mismatches, 0) << vxtest::SaveFailureImages(image, expected, "caption-shadow");
    EXPECT_GT(shadowOnly, 50) << "the shadow shows";

    QRect red = InkBox(image, top, Reddish);
    QRect cyan = InkBox(image, top, Cyanish);
    EXPECT_EQ(cyan.right(), red.right() + 1);
    EXPECT_EQ(cyan.bottom(), red.bottom() + 1);
    EXPECT_GE(red.left(), 10);
    EXPECT_GE(red.top(), 10);
}

TEST_F(CaptionTest, CounterEndsTenPixelsFromTheRightAndBottomEdges) {
    const char* kCounter = "[ 1 / 12 ]";
    // The counter's cell and ink as the caption font draws it at (0, 0) on a spare surface.
    dd::Surface* spare = lpPictureSlot[1].lpSurface;
    gdi::DeviceContext* hDC = dd::GetDC(spare);
    gdi::Object* hOld = gdi::SelectObject(hDC, lpVInfo->hFont);
    gdi::Size cell;
    ASSERT_TRUE(gdi::GetTextExtentPoint32(hDC, kCounter, -1, &cell));
    gdi::SetBkMode(hDC, gdi::TRANSPARENT);
    gdi::SetTextColor(hDC, gdi::Rgb(255, 0, 0));
    gdi::TextOut(hDC, 0, 0, kCounter, -1);
    gdi::SelectObject(hDC, hOld);
    dd::ReleaseDC(spare, hDC);
    QRect alone =
        InkBox(spare->image.convertToFormat(QImage::Format_RGB32), QRect(0, 0, 320, 120), Reddish);
    ASSERT_FALSE(alone.isEmpty());

    DrawCaption();
    QImage image = BackImage();
    const QRect corner(320, 240, 320, 240);
    QRect red = InkBox(image, corner, Reddish);
    QRect cyan = InkBox(image, corner, Cyanish);
    QPoint origin(640 - cell.cx - 10, 480 - cell.cy - 10);
    EXPECT_EQ(Describe(red), Describe(alone.translated(origin)))
        << vxtest::SaveFailureImages(image, image, "counter");
    EXPECT_EQ(cyan.bottomRight(), red.bottomRight() + QPoint(1, 1));
    EXPECT_LT(red.right(), 640 - 10);
    EXPECT_LT(red.bottom(), 480 - 10);
}

TEST_F(CaptionTest, DrawsNothingWhenOffOrWithoutAFileName) {
    struct Case {
        const char* name;
        int printFileName;
        const char* path;
        bool drawn;
    };
    const Case cases[] = {
        {"shown", 1, "/photos/写真.jpg", true},
        {"PRINT_FILENAME 0", 0, "/photos/写真.jpg", false},
        {"PRINT_FILENAME 2", 2, "/photos/写真.jpg", false},
        {"path ending in a separator", 1, "/photos/旅行/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(DDClearBack(), dd::DD_OK);
        lpVInfo->nPrintFileName = c.printFileName;
        SetList(c.path, 12);
        DrawCaption();
        if (c.drawn) {
            EXPECT_FALSE(InkBox(BackImage(), QRect(0, 0, 640, 480), Reddish).isEmpty());
        } else {
            EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "caption-none"), "");
        }
    }
}

// The date the photo was taken follows the file name, as the picture loaded into slot 0 tells
// it: a picture without one shows none (nothing left from the one before), and PRINT_DATE=0
// shows none at all. Each caption is compared with its expected line drawn alone.
TEST_F(CaptionTest, DateOfTheLoadedPictureFollowsTheName) {
    const std::string dated =
        Write("dated.jpg",
              vxtest::WithExif(vxtest::SolidJpeg(64, 48, {0, 0, 0}), {"2024:05:03 10:11:12"}));
    const std::string plain = Write("plain.jpg", vxtest::SolidJpeg(64, 48, {0, 0, 0}));
    const std::string zeros =
        Write("zeros.jpg", vxtest::WithExif(vxtest::SolidJpeg(64, 48, {0, 0, 0}),
                                            {"0000:00:00 00:00:00", nullptr, nullptr}));
    struct Case {
        const char* name;
        std::string path;
        int printDate;
        const char* date;
        const char* line;
    };
    const Case cases[] = {
        {"dated", dated, 1, "2024年5月3日", "FILE : dated.jpg  2024年5月3日"},
        {"no date after a dated one", plain, 1, "", "FILE : plain.jpg"},
        {"dated again", dated, 1, "2024年5月3日", "FILE : dated.jpg  2024年5月3日"},
        {"a date that is no real one", zeros, 1, "", "FILE : zeros.jpg"},
        {"PRINT_DATE 0", dated, 0, "", "FILE : dated.jpg"},
    };
    dd::Surface* spare = lpPictureSlot[1].lpSurface;
    const platform::Rect whole{0, 0, 640, 480};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lpVInfo->bPrintDate = c.printDate;
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(DDLoadPicture(hWnd, 0, c.path.c_str(), &x, &y, &cx, &cy), 1);
        SetList(c.path, 12);
        char szDate[kDateTextRoom];
        BuildDateText(szDate, sizeof szDate);
        EXPECT_STREQ(szDate, c.date);

        ASSERT_EQ(dd::BltColorFill(spare, &whole, gdi::Rgb(0, 0, 0)), dd::DD_OK);
        gdi::DeviceContext* hDC = dd::GetDC(spare);
        gdi::Object* hOld = gdi::SelectObject(hDC, lpVInfo->hFont);
        gdi::SetBkMode(hDC, gdi::TRANSPARENT);
        gdi::SetTextColor(hDC, gdi::Rgb(255, 0, 0));
        gdi::TextOut(hDC, 10, 10, c.line, -1);
        gdi::SelectObject(hDC, hOld);
        dd::ReleaseDC(spare, hDC);
        const QRect top(0, 0, 640, 200);
        QRect expected = InkBox(spare->image.convertToFormat(QImage::Format_RGB32), top, Reddish);

        ASSERT_EQ(DDClearBack(), dd::DD_OK);
        DrawCaption();
        QRect drawn = InkBox(BackImage(), top, Reddish);
        EXPECT_EQ(Describe(drawn), Describe(expected))
            << vxtest::SaveFailureImages(BackImage(), spare->image, "caption-date");
    }
}
