// The full-screen show of the real program: the first picture of the folder appears centred and
// scaled to the screen with its aspect kept, the caption appears when enabled, and the position
// in the INI file advances at each change.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/show_fixture.h"
#include "support/music_fixtures.h"

namespace vxe2e {
namespace {

constexpr int kAreaHeight = 480;
// The first picture: 360 x 200, centred on the back surface (at (140, 140) of 640 x 480).
constexpr int kPictureWidth = 360;
constexpr int kPictureHeight = 200;
QRect PictureRect(int areaWidth) {
    return QRect((areaWidth - kPictureWidth) / 2, 140, kPictureWidth, kPictureHeight);
}
// Where the caption line and the counter are drawn, on the back surface: well clear of the picture.
const QRect kCaptionBox(0, 0, 320, 48);
QRect CounterBox(int areaWidth) {
    return QRect(areaWidth - 200, 440, 200, 40);
}
const QColor kLeft(255, 0, 0);
const QColor kRight(0, 0, 255);
constexpr int kTolerance = 24;
// Pixels this close to an edge of a colour are blended by the smooth scaling and not compared.
constexpr int kEdge = 3;

// The back surface's place on a screen: scaled with its aspect kept, centred between black bars
// (the wide frame overhangs a 16:9 screen by less than a pixel of its own).
struct Placement {
    int areaWidth;
    double scale;
    int left;
    int top;
    QRect Map(const QRect& area) const {
        return QRect(QPoint(left + static_cast<int>(std::lround(area.left() * scale)),
                            top + static_cast<int>(std::lround(area.top() * scale))),
                     QPoint(left + static_cast<int>(std::lround((area.right() + 1) * scale)) - 1,
                            top + static_cast<int>(std::lround((area.bottom() + 1) * scale)) - 1));
    }
};

Placement PlacementOn(int width, int height, int areaWidth) {
    double scale = areaWidth > 640 ? height / static_cast<double>(kAreaHeight)
                                   : std::min(width / static_cast<double>(areaWidth),
                                              height / static_cast<double>(kAreaHeight));
    return Placement{areaWidth, scale,
                     static_cast<int>((width - std::floor(areaWidth * scale)) / 2),
                     static_cast<int>(std::lround((height - kAreaHeight * scale) / 2))};
}

bool Near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

bool NearEdgeOf(const QRect& area, int x, int y) {
    QRect outer = area.adjusted(-kEdge, -kEdge, kEdge, kEdge);
    QRect inner = area.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    return outer.contains(x, y) && !inner.contains(x, y);
}

// Compares the screenshot with black everywhere but the picture's two halves (and, with the
// caption, its two boxes, which are not compared); the first difference, or empty.
std::string CompareWithPicture(const QImage& shot, const Placement& place, bool caption) {
    const QRect pictureRect = PictureRect(place.areaWidth);
    QRect picture = place.Map(pictureRect);
    QRect leftHalf =
        place.Map(QRect(pictureRect.left(), pictureRect.top(), kPictureWidth / 2, kPictureHeight));
    QRect captionBox = place.Map(kCaptionBox);
    QRect counterBox = place.Map(CounterBox(place.areaWidth));
    int differences = 0;
    std::ostringstream first;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (NearEdgeOf(picture, x, y) || NearEdgeOf(leftHalf, x, y)) continue;
            if (caption && (captionBox.contains(x, y) || counterBox.contains(x, y))) continue;
            QColor expected = !picture.contains(x, y)   ? QColor(Qt::black)
                              : leftHalf.contains(x, y) ? kLeft
                                                        : kRight;
            QRgb actual = shot.pixel(x, y);
            if (Near(actual, expected)) continue;
            if (differences++ == 0) {
                first << "at (" << x << ", " << y << ") expected " << expected.name().toStdString()
                      << ", got " << QColor(actual).name().toStdString();
            }
        }
    }
    if (differences == 0) return {};
    return std::to_string(differences) + " pixels differ, first " + first.str();
}

struct PictureCase {
    const char* name;
    const char* screen;
    int width;
    int height;
    bool caption;
    int areaWidth;      // the logical frame's width the show draws in
    const char* sharp;  // the [DISPLAY] SHARP value, or nullptr for the default
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

// 1024 x 768 is the frame at a ratio of 1.6 exactly; 1280 x 1024 at 2 with bars of 32 pixels
// above and below; 1920 x 1080 has the wide frame (854 x 480 at 2.25), or the classic one with
// bars at the sides.
const PictureCase kPictureCases[] = {
    {"caption_with_music_1024x768", "1024x768x24", 1024, 768, true, 640, nullptr},
    {"no_caption_1280x1024", "1280x1024x24", 1280, 1024, false, 640, nullptr},
    {"sharp_wide_1920x1080", "1920x1080x24", 1920, 1080, true, 854, nullptr},
    {"classic_1920x1080", "1920x1080x24", 1920, 1080, true, 640, "0"},
};

class ShowPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ShowPictureTest, ShowsTheFirstPictureCentredWithinThreeSeconds) {
    const PictureCase& c = GetParam();
    XServer server(c.screen);
    ASSERT_TRUE(server.ok()) << "no X server";
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a-first.bmp", kPictureWidth, kPictureHeight, kLeft,
                   kRight);
    WriteHalvesBmp(folder.Pictures() + "/b-second.bmp", 100, 100, Qt::green, Qt::green);
    std::map<std::string, std::string> keys{{"PRINT_FILENAME", c.caption ? "1" : "0"}};
    if (c.caption) {
        vxtest::MakeDirs(folder.Path("music"));
        vxtest::WriteToneWav(folder.Path("music/tone.wav"), 2.0);
        keys.insert({{"SOUND_MEDIA", "1"}, {"SOUND_FOLDER", folder.Path("music")}});
    }
    folder.WriteIni(keys);
    if (c.sharp != nullptr) {
        std::ofstream(folder.Path("vellora-dx.ini"), std::ios::app)
            << "[DISPLAY]\nSHARP=" << c.sharp << "\n";
    }
    ShowProcess show = folder.Start(server.display(), {"/s"});

    Placement place = PlacementOn(c.width, c.height, c.areaWidth);
    QPoint leftCentre = place.Map(PictureRect(c.areaWidth)).center() -
                        QPoint(static_cast<int>(kPictureWidth / 4 * place.scale), 0);
    QImage shot;
    bool shown = vxtest::WaitUntil(
        [&] {
            shot = Grab(server.display());
            return !shot.isNull() && Near(shot.pixel(leftCentre), kLeft);
        },
        std::chrono::seconds(3));
    ASSERT_TRUE(shown) << "no picture within 3 s; screenshot " << SaveForFailure(shot, c.name);

    // The frame that showed the picture also carries the caption; take it again settled.
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        shot = Grab(server.display());
        return !shot.isNull();
    }));
    ASSERT_EQ(shot.size(), QSize(c.width, c.height));
    std::string difference = CompareWithPicture(shot, place, c.caption);
    EXPECT_TRUE(difference.empty())
        << difference << "; screenshot " << SaveForFailure(shot, c.name);
    EXPECT_EQ(HasBrightPixel(shot, place.Map(kCaptionBox)), c.caption)
        << SaveForFailure(shot, c.name);
    EXPECT_EQ(HasBrightPixel(shot, place.Map(CounterBox(c.areaWidth))), c.caption)
        << SaveForFailure(shot, c.name);
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShowPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowScreenSizedPhoto, IsShownPixelForPixel) {
    XServer server("1920x1080x24");
    ASSERT_TRUE(server.ok()) << "no X server";
    ShowFolder folder;
    // Every pixel differs from its neighbours: column and row in its channels.
    QImage photo(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)));
    }
    ASSERT_TRUE(photo.save(QString::fromStdString(folder.Pictures() + "/photo.bmp"), "BMP"));
    folder.WriteIni({{"PRINT_FILENAME", "0"}});
    ShowProcess show = folder.Start(server.display(), {"/s"});
    QImage shot;
    bool same = vxtest::WaitUntil(
        [&] {
            shot = Grab(server.display());
            return shot == photo;
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(same) << "screenshot " << SaveForFailure(shot, "pixel-for-pixel");
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";
}

// Today's photo kinds through the real program: each alone in the folder, made by its reference
// tool from a PNG of one colour, fills the middle of the screen with that colour.
TEST(ShowPhotoKinds, EachKindIsShownByTheProgram) {
    XServer server("1280x720x24");
    ASSERT_TRUE(server.ok()) << "no X server";
    struct Kind {
        const char* file;
        const char* command;  // %in the PNG, %out the file
        QColor colour;
    } kinds[] = {
        {"a.png", "cp %in %out", QColor(220, 40, 40)},
        {"a.webp", "cwebp -quiet -q 90 %in -o %out", QColor(40, 200, 40)},
        {"a.tiff", "convert %in %out", QColor(40, 40, 220)},
        {"a.heic", "heif-enc -q 90 -o %out %in", QColor(220, 200, 40)},
        {"a.avif", "avifenc %in %out", QColor(200, 40, 200)},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        ShowFolder folder;
        QImage source(640, 480, QImage::Format_RGB32);
        source.fill(kind.colour);
        const std::string png = folder.Path("source.png");
        ASSERT_TRUE(source.save(QString::fromStdString(png), "PNG"));
        std::string command = kind.command;
        command.replace(command.find("%in"), 3, "'" + png + "'");
        command.replace(command.find("%out"), 4, "'" + folder.Pictures() + "/" + kind.file + "'");
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        folder.WriteIni({{"PRINT_FILENAME", "0"}});
        ShowProcess show = folder.Start(server.display(), {"/s"});
        QImage shot;
        bool shown = vxtest::WaitUntil(
            [&] {
                shot = Grab(server.display());
                return !shot.isNull() && Near(shot.pixel(640, 360), kind.colour);
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(shown) << "screenshot " << SaveForFailure(shot, kind.file);
    }
}

class ShowPositionTest : public ShowTest {};

TEST_F(ShowPositionTest, ReadFilePosAdvancesAtEachChange) {
    ShowFolder folder;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        WriteHalvesBmp(folder.Pictures() + "/" + name, 64, 48, Qt::white, Qt::gray);
    }
    folder.WriteIni({{"CHANGE_SECOND", "1"}});
    ShowProcess show = folder.Start(Display(), {"/s"});

    // Every value the INI file takes, in order, with the time it was first seen.
    std::vector<std::string> positions;
    std::vector<std::chrono::milliseconds> seenAt;
    bool cycled = vxtest::WaitUntil(
        [&] {
            std::string value = folder.IniValue("READ_FILE_POS");
            if (!value.empty() && (positions.empty() || positions.back() != value)) {
                positions.push_back(value);
                seenAt.push_back(show.Age());
            }
            return positions.size() >= 5;
        },
        std::chrono::seconds(15));
    std::string seen;
    for (const std::string& value : positions) seen += value + " ";
    ASSERT_TRUE(cycled) << "positions seen: " << seen;
    EXPECT_EQ(seen, "0 1 2 0 1 ");
    for (size_t i = 1; i < seenAt.size(); ++i) {
        // One change per CHANGE_SECOND (the poll adds a few milliseconds of doubt).
        EXPECT_GE((seenAt[i] - seenAt[i - 1]).count(), 950) << "change " << i;
    }
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";
}

}  // namespace
}  // namespace vxe2e
