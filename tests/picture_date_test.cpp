// The date a photo was taken, as its EXIF tells it: which field counts, which texts are real
// dates, and that broken or hostile metadata never costs more than the date.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/picture.h"
#include "platform/qt/picture_metadata.h"
#include "platform/runtime.h"
#include "support/pictures.h"
#include "support/test_support.h"

namespace picture = platform::picture;

namespace {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Date&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Date& d) {
    return os << d.year << "-" << d.month << "-" << d.day;
}

constexpr Date kNone{};

// The date of the picture as the show opens it; kNone when it tells none.
Date DateOfOpened(const std::string& path) {
    picture::Picture* opened = picture::Open(picture::OpenFile(path));
    EXPECT_NE(opened, nullptr) << path;
    Date date;
    if (opened != nullptr && !picture::DateTaken(opened, date.year, date.month, date.day))
        date = kNone;
    picture::Release(opened);
    return date;
}

// What the reader makes of the file's metadata, straight from its descriptor.
picture::Metadata MetadataOf(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    picture::Metadata metadata =
        picture::ReadMetadata(fd, static_cast<long long>(std::filesystem::file_size(path)));
    if (fd >= 0) ::close(fd);
    return metadata;
}

Date DateOf(const picture::Metadata& m) {
    return Date{m.year, m.month, m.day};
}

struct DateCase {
    const char* name;
    vxtest::ExifFields fields;
    bool exif;  // false: a JPEG without any EXIF block
    Date expected;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

const DateCase kDateCases[] = {
    {"original", {"2024:05:03 10:11:12", nullptr, nullptr}, true, {2024, 5, 3}},
    {"original_before_the_others",
     {"2019:12:31 23:59:59", "2020:01:01 00:00:01", "2024:06:30 08:00:00"},
     true,
     {2019, 12, 31}},
    {"digitized_only", {nullptr, "2021:07:04 12:00:00", nullptr}, true, {2021, 7, 4}},
    {"digitized_before_modified",
     {nullptr, "2021:07:04 12:00:00", "2022:01:02 03:04:05"},
     true,
     {2021, 7, 4}},
    {"modified_only", {nullptr, nullptr, "2022:01:02 03:04:05"}, true, {2022, 1, 2}},
    {"no_exif", {}, false, kNone},
    {"exif_without_dates", {nullptr, nullptr, nullptr, 6}, true, kNone},
    {"zeros", {"0000:00:00 00:00:00", nullptr, nullptr}, true, kNone},
    {"blanks", {"    :  :     :  :  ", nullptr, nullptr}, true, kNone},
    {"month_13", {"2024:13:01 00:00:00", nullptr, nullptr}, true, kNone},
    {"day_32", {"2024:01:32 00:00:00", nullptr, nullptr}, true, kNone},
    {"april_31", {"2024:04:31 09:00:00", nullptr, nullptr}, true, kNone},
    {"february_29_of_a_common_year", {"2023:02:29 10:00:00", nullptr, nullptr}, true, kNone},
    {"february_29_of_a_leap_year", {"2024:02:29 10:00:00", nullptr, nullptr}, true, {2024, 2, 29}},
    {"february_29_of_1900", {"1900:02:29 10:00:00", nullptr, nullptr}, true, kNone},
    {"text", {"taken in spring", nullptr, nullptr}, true, kNone},
    {"digits_run_on", {"2024:05:031 10:00:00", nullptr, nullptr}, true, kNone},
    {"unreal_original_gives_way_to_a_real_one",
     {"0000:00:00 00:00:00", nullptr, "2018:08:08 08:08:08"},
     true,
     {2018, 8, 8}},
};

class PictureDateTest : public ::testing::TestWithParam<DateCase> {
protected:
    vxtest::TempDir dir;
};

// The show opens the picture and finds its date beside its size; the picture loads whatever
// its date says.
TEST_P(PictureDateTest, OpenedPictureCarriesItsDate) {
    const DateCase& c = GetParam();
    std::string jpeg = vxtest::SolidJpeg(64, 48, {10, 200, 30});
    if (c.exif) jpeg = vxtest::WithExif(jpeg, c.fields);
    vxtest::WriteFile(dir / "photo.jpg", jpeg);
    EXPECT_EQ(DateOfOpened(dir / "photo.jpg"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureDateTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The background decode reads the date with the picture, so the picture it hands over has it.
TEST(PictureDate, PrefetchedPictureCarriesItsDate) {
    platform::Runtime runtime;
    vxtest::TempDir dir;
    vxtest::WriteFile(dir / "a.jpg", vxtest::WithExif(vxtest::SolidJpeg(64, 48, {1, 2, 3}),
                                                      {"2024:05:03 10:11:12"}));
    picture::Prefetch(dir / "a.jpg", [](int w, int h, int& cx, int& cy) {
        cx = w;
        cy = h;
    });
    picture::Picture* taken = picture::TakePrefetched(dir / "a.jpg");
    ASSERT_NE(taken, nullptr);
    Date date;
    EXPECT_TRUE(picture::DateTaken(taken, date.year, date.month, date.day));
    EXPECT_EQ(date, (Date{2024, 5, 3}));
    picture::Release(taken);
}

// The orientation comes out beside the date: 1 to 8 as written, anything else as absent.
TEST(PictureDate, OrientationIsReportedWhenInRange) {
    const struct {
        int written;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {6, 6}, {8, 8}, {9, 0}};
    vxtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.written));
        vxtest::ExifFields fields;
        fields.dateTime = "2022:01:02 03:04:05";
        fields.orientation = c.written;
        vxtest::WriteFile(dir / "o.jpg",
                          vxtest::WithExif(vxtest::SolidJpeg(32, 16, {9, 9, 9}), fields));
        picture::Metadata metadata = MetadataOf(dir / "o.jpg");
        EXPECT_EQ(metadata.orientation, c.expected);
        EXPECT_EQ(DateOf(metadata), (Date{2022, 1, 2}));
    }
}

// Files whose metadata is cut off, garbled or hostile give nothing: no date, no orientation,
// no exception and no hang.
TEST(PictureDate, BrokenMetadataGivesNothing) {
    const std::string dated = vxtest::WithExif(vxtest::SolidJpeg(64, 48, {200, 10, 10}),
                                               {"2024:05:03 10:11:12", nullptr, nullptr, 6});
    std::string hugeCount = dated;
    // The EXIF IFD's entry count (after "Exif\0\0", the TIFF header and IFD0) made enormous.
    const size_t ifd0 = hugeCount.find("Exif") + 6 + 8;
    hugeCount[ifd0] = '\xFF';
    hugeCount[ifd0 + 1] = '\xFF';
    std::string pointsAway = dated;
    // IFD0's offset in the TIFF header pointed far past the block.
    pointsAway[pointsAway.find("Exif") + 6 + 4 + 3] = '\x7F';
    std::string garbage(4096, '\0');
    std::srand(7);
    for (char& byte : garbage) byte = static_cast<char>(std::rand());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut inside the EXIF block", dated.substr(0, dated.find("2024:05:03") + 4)},
        {"cut after the start marker", dated.substr(0, 3)},
        {"garbage", garbage},
        {"garbage after a JPEG start", std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + garbage},
        {"enormous IFD entry count", hugeCount},
        {"IFD offset past the end", pointsAway},
        {"TIFF header without an IFD", std::string("II\x2A\x00\x08\x00\x00\x00", 8)},
    };
    vxtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::WriteFile(dir / "broken.jpg", c.bytes);
        picture::Metadata metadata = MetadataOf(dir / "broken.jpg");
        EXPECT_EQ(DateOf(metadata), kNone);
        EXPECT_EQ(metadata.orientation, 0);
    }
}

// Every kind that carries EXIF gives its date: HEIC and AVIF keep it in an item of their own,
// WebP in a chunk, PNG in a text chunk, each made from a dated JPEG by the tool people use for
// it (each copies the EXIF); a TIFF holds it in its own IFDs, here the EXIF's TIFF structure
// written as a file of its own (ImageMagick drops the dates). The picture is 64 x 64: libheif
// stores some sizes (64 x 48) as a grid with item base offsets, which exiv2 0.27 does not
// follow.
TEST(PictureDate, EveryKindWithExifCarriesItsDate) {
    vxtest::TempDir dir;
    vxtest::ExifFields fields;
    fields.dateTimeOriginal = "2024:05:03 10:11:12";
    fields.orientation = 6;
    vxtest::WriteFile(dir / "source.jpg",
                      vxtest::WithExif(vxtest::SolidJpeg(64, 64, {30, 60, 90}), fields));
    const struct {
        const char* name;
        const char* command;  // %1$s: the output, %2$s: the source; nullptr: written here
    } kinds[] = {
        {"photo.heic", "heif-enc -q 50 -o '%1$s' '%2$s'"},
        {"photo.avif", "heif-enc -q 50 -A -o '%1$s' '%2$s'"},
        {"photo.webp", "cwebp -quiet -metadata exif -o '%1$s' '%2$s'"},
        {"photo.png", "convert '%2$s' '%1$s'"},
        {"photo.tif", nullptr},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (kind.command == nullptr) {
            vxtest::WriteFile(dir / kind.name, vxtest::ExifBlock(fields).substr(6));
        } else {
            char command[1024];
            std::snprintf(command, sizeof command, kind.command, (dir / kind.name).c_str(),
                          (dir / "source.jpg").c_str());
            ASSERT_EQ(std::system((std::string(command) + " >/dev/null 2>&1").c_str()), 0)
                << command;
        }
        const picture::Metadata metadata = MetadataOf(dir / kind.name);
        EXPECT_EQ(DateOf(metadata), (Date{2024, 5, 3}));
        EXPECT_EQ(metadata.orientation, 6);
    }
}

}  // namespace
