// The pixel and EXIF arithmetic both back ends share: turning pixels upright, smooth
// resampling, and the EXIF fields read from a TIFF block without a library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/exif_fields.h"
#include "platform/common/pixel_orientation.h"
#include "platform/common/pixel_scaling.h"

namespace picture = platform::picture;

namespace {

// A 3 x 2 picture whose pixels are their own numbers: a b c / d e f.
const std::vector<uint32_t> kStored = {'a', 'b', 'c', 'd', 'e', 'f'};

struct OrientCase {
    int orientation;
    int width;
    int height;
    std::string upright;  // rows, top to bottom
};

class OrientTest : public testing::TestWithParam<OrientCase> {};

TEST_P(OrientTest, TurnsTheStoredPixelsUpright) {
    const OrientCase& c = GetParam();
    std::vector<uint32_t> pixels = kStored;
    int width = 3;
    int height = 2;
    picture::Orient(pixels, width, height, c.orientation);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(std::string(pixels.begin(), pixels.end()), c.upright);
}

INSTANTIATE_TEST_SUITE_P(
    PicturePixels, OrientTest,
    testing::Values(OrientCase{1, 3, 2, "abcdef"}, OrientCase{2, 3, 2, "cbafed"},
                    OrientCase{3, 3, 2, "fedcba"}, OrientCase{4, 3, 2, "defabc"},
                    OrientCase{5, 2, 3, "adbecf"}, OrientCase{6, 2, 3, "daebfc"},
                    OrientCase{7, 2, 3, "fcebda"}, OrientCase{8, 2, 3, "cfbead"}),
    [](const testing::TestParamInfo<OrientCase>& info) {
        return "orientation" + std::to_string(info.param.orientation);
    });

uint32_t Grey(int level) {
    const auto v = static_cast<uint32_t>(level);
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

TEST(PicturePixels, ReducingAveragesTheCoveredArea) {
    // Black and white columns: halved, every pixel an even grey; reduced by three, each pixel
    // the mean of the three columns it covers.
    std::vector<uint32_t> stripes(12 * 4);
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = Grey(i % 2 == 0 ? 0 : 255);
    std::vector<uint32_t> half(6 * 2, 0);
    ASSERT_TRUE(picture::ScalePixels(stripes.data(), 12, 4, 12, half.data(), 6, 2, 6));
    for (uint32_t pixel : half) {
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1);
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
    std::vector<uint32_t> third(4 * 2, 0);
    ASSERT_TRUE(picture::ScalePixels(stripes.data(), 12, 4, 12, third.data(), 4, 2, 4));
    EXPECT_EQ(third[0] & 0xFF, 85u);
    EXPECT_EQ(third[1] & 0xFF, 170u);
}

TEST(PicturePixels, EnlargingInterpolatesBetweenNeighbours) {
    const uint32_t pair[2] = {Grey(0), Grey(240)};
    std::vector<uint32_t> out(8, 0);
    ASSERT_TRUE(picture::ScalePixels(pair, 2, 1, 2, out.data(), 8, 1, 8));
    EXPECT_EQ(out.front() & 0xFF, 0u);
    EXPECT_EQ(out.back() & 0xFF, 240u);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i] & 0xFF, out[i - 1] & 0xFF);
    EXPECT_GT(out[4] & 0xFF, 60u);
    EXPECT_LT(out[4] & 0xFF, 180u);
}

// A TIFF block in either byte order: IFD0 with the orientation, DateTime and the EXIF pointer,
// and the EXIF directory with DateTimeOriginal.
std::vector<unsigned char> Tiff(bool bigEndian, const std::string& original, int orientation) {
    std::vector<unsigned char> out;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(
                static_cast<unsigned char>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
    };
    out = {static_cast<unsigned char>(bigEndian ? 'M' : 'I'),
           static_cast<unsigned char>(bigEndian ? 'M' : 'I')};
    put(42, 2);
    put(8, 4);
    put(3, 2);
    put(274, 2), put(3, 2), put(1, 4), put(static_cast<uint32_t>(orientation), 2), put(0, 2);
    put(306, 2), put(2, 2), put(20, 4), put(50, 4);
    put(34665, 2), put(4, 2), put(1, 4), put(70, 4);
    put(0, 4);
    for (char c : std::string("2021:07:04 10:00:00")) out.push_back(static_cast<unsigned char>(c));
    out.push_back(0);
    put(1, 2);
    put(36867, 2), put(2, 2), put(20, 4), put(88, 4);
    put(0, 4);
    for (char c : original) out.push_back(static_cast<unsigned char>(c));
    out.push_back(0);
    return out;
}

TEST(PicturePixels, ExifFieldsInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        const auto tiff = Tiff(bigEndian, "2019:05:03 08:30:00", 6);
        const picture::ExifFields fields = picture::ReadExifFields(tiff.data(), tiff.size());
        EXPECT_EQ(fields.orientation, 6) << bigEndian;
        EXPECT_EQ(fields.year, 2019);
        EXPECT_EQ(fields.month, 5);
        EXPECT_EQ(fields.day, 3);
    }
}

TEST(PicturePixels, ExifFieldsFallBackAndRefuseWhatDoesNotFit) {
    // No real DateTimeOriginal: DateTime counts; an orientation out of range is none.
    auto tiff = Tiff(false, "0000:00:00 00:00:00", 9);
    picture::ExifFields fields = picture::ReadExifFields(tiff.data(), tiff.size());
    EXPECT_EQ(fields.orientation, 0);
    EXPECT_EQ(fields.year, 2021);
    // Cut before the dates: the orientation is still read, no date is made up.
    tiff = Tiff(false, "2019:05:03 08:30:00", 3);
    fields = picture::ReadExifFields(tiff.data(), 49);
    EXPECT_EQ(fields.orientation, 3);
    EXPECT_EQ(fields.year, 0);
    // A directory offset far past the end.
    tiff[4] = 0xFF;
    tiff[7] = 0x7F;
    fields = picture::ReadExifFields(tiff.data(), tiff.size());
    EXPECT_EQ(fields.orientation, 0);
    EXPECT_EQ(fields.year, 0);
}

}  // namespace
