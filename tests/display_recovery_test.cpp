// Lost surfaces: copies report the loss, and recovery brings slot 0's picture back where it was.
#include "display_fixture.h"
#include "host/frame_loop.h"

namespace dd = platform::display;

TEST_F(DisplayTest, LostSurfacesAreRecoveredWithTheSamePicture) {
    StartFullScreen();
    const vxtest::Colour kRed{255, 0, 0};
    std::string path = Write("wide.jpg", vxtest::SolidJpeg(1000, 700, kRed));
    auto& rc = lpVInfo->rcPicture;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &rc.x, &rc.y, &rc.width, &rc.height), 1);
    lpPictureSlot[1].lpSurface->image.fill(Qt::white);  // the wipe's work, no file behind it
    // The recovery must leave these values alone; the checks below find them unchanged, packed as
    // 11022 and 33044.
    rc = {11, 22, 33, 44};

    // Once every surface is marked lost, copies and fills report DDERR_SURFACELOST and no device
    // context can be had.
    dd::MarkAllLost(DDObject);
    EXPECT_EQ(dd::BltFast(DDBack, 0, 0, lpPictureSlot[0].lpSurface, platform::Rect{0, 0, 640, 480}),
              dd::DDERR_SURFACELOST);
    EXPECT_EQ(dd::BltColorFill(DDBack, nullptr, 0), dd::DDERR_SURFACELOST);
    EXPECT_EQ(dd::GetDC(lpPictureSlot[0].lpSurface), nullptr);

    // The copy meets the loss and recovers; the frame itself is not redrawn.
    DDDrawPicture(hWnd, 0, 0, 0, 0, 0, 640, 480);
    EXPECT_FALSE(dd::IsLost(DDPrimary));
    EXPECT_FALSE(dd::IsLost(DDBack));
    // Slot 0 is reloaded from its file and placed as it was first loaded, with 1000 x 700 fitted
    // to 640 x 448 at y = 16. Slot 1, whose white had no file, comes back black.
    EXPECT_EQ(vxtest::CompareSolidPlacement(lpPictureSlot[0].lpSurface, 0, 16, 640, 448, kRed, 40,
                                            "recovered-0"),
              "");
    EXPECT_EQ(
        vxtest::CompareSolidPlacement(lpPictureSlot[1].lpSurface, 0, 0, 0, 0, {}, 0, "recovered-1"),
        "");
    EXPECT_STREQ(lpPictureSlot[0].szFileName, path.c_str());
    EXPECT_EQ(rc.x * 1000 + rc.y, 11022);
    EXPECT_EQ(rc.width * 1000 + rc.height, 33044);

    // A second draw, on restored surfaces, brings the picture to DDBack.
    DDDrawPicture(hWnd, 0, 0, 0, 0, 0, 640, 480);
    EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 16, 640, 448, kRed, 40, "recovered-back"),
              "");
}

TEST_F(DisplayTest, PresentRestoresALostPrimaryAndBackOnly) {
    StartFullScreen();
    dd::MarkAllLost(DDObject);
    PresentBackSurface(hWnd);
    EXPECT_FALSE(dd::IsLost(DDPrimary));
    EXPECT_FALSE(dd::IsLost(DDBack));
    // Presenting restores only the primary and back surfaces; a picture slot stays lost.
    EXPECT_TRUE(dd::IsLost(lpPictureSlot[0].lpSurface));
    PresentBackSurface(hWnd);
    EXPECT_FALSE(dd::IsLost(DDPrimary));
}
