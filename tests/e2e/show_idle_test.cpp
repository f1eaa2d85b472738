// The idle screen of the real program: with no picture in the folder the show stays black for
// three seconds, then the title fades in, in grey.
#include <QImage>
#include <QRect>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

class ShowIdleTest : public ShowTest {};

// True when the brightest pixel of the image is grey (red, green and blue alike).
bool BrightestIsGrey(const QImage& image) {
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = image.pixel(x, y);
            if (qGray(pixel) > qGray(best)) best = pixel;
        }
    }
    return std::abs(qRed(best) - qGreen(best)) <= 8 && std::abs(qGreen(best) - qBlue(best)) <= 8;
}

TEST_F(ShowIdleTest, EmptyFolderShowsBlackThenTheTitleFadingIn) {
    ShowFolder folder;
    folder.WriteIni({});
    ShowProcess show = folder.Start(Display(), {"/s"});

    ASSERT_TRUE(
        vxtest::WaitUntil([&] { return FindShowWindow(Display()) != 0; }, std::chrono::seconds(3)))
        << "no show window";
    QImage shot = Grab(Display());
    std::chrono::milliseconds firstLook = show.Age();
    ASSERT_FALSE(shot.isNull());
    EXPECT_FALSE(HasBrightPixel(shot, shot.rect(), 0))
        << "not black " << firstLook.count() << " ms after start; "
        << SaveForFailure(shot, "idle-early");

    int firstLevel = 0;
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] {
            shot = Grab(Display());
            firstLevel = shot.isNull() ? 0 : Brightest(shot, shot.rect());
            return firstLevel > 8;
        },
        std::chrono::seconds(10)))
        << "no text appeared; " << SaveForFailure(shot, "idle-text");
    EXPECT_GE(show.Age().count(), 3000) << "the text appeared before 3 s of black";
    EXPECT_TRUE(BrightestIsGrey(shot)) << SaveForFailure(shot, "idle-text");
    // The text sits at x 100 of the 640-pixel surface, so nothing is drawn left of it.
    EXPECT_FALSE(HasBrightPixel(shot, QRect(0, 0, 150, shot.height()), 0))
        << SaveForFailure(shot, "idle-text");

    // Fading in: it grows brighter.
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        shot = Grab(Display());
        return !shot.isNull() && Brightest(shot, shot.rect()) >= firstLevel + 32;
    })) << "the text did not brighten; "
        << SaveForFailure(shot, "idle-fade");
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";
}

}  // namespace
}  // namespace vxe2e
