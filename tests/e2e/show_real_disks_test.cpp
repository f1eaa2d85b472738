// The show over a picture folder and a music folder as real disks hold them: a pipe, a sparse
// terabyte file and a folder named like pictures, a run-length bitmap with gaps, a JPEG with a
// video appended; music whose second piece is a pipe or has no channels. The show goes through
// the pictures in order, the first piece plays, the music then ends quietly, and a key ends it.
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"
#include "support/music_fixtures.h"
#include "support/pictures.h"

namespace vxe2e {
namespace {

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 64 x 48 green RLE8 bitmap: each row has a delta gap at its left, and the runs end early,
// leaving its top rows to the black that skipped pixels get.
std::string GreenRle8WithGaps() {
    std::string runs;
    for (int row = 0; row < 40; ++row) {
        runs += std::string("\x00\x02\x0A\x00", 4);  // delta: ten pixels right
        runs += std::string("\x36\x01\x00\x00", 4);  // 54 green, end of line
    }
    runs += std::string("\x00\x01", 2);
    std::string info;
    for (uint32_t v : {40u, 64u, 48u}) Put(info, v, 4);
    Put(info, 1, 2);
    Put(info, 8, 2);
    for (uint32_t v : {1u, static_cast<uint32_t>(runs.size()), 2835u, 2835u, 2u, 0u})
        Put(info, v, 4);
    std::string table("\x00\x00\x00\x00\x00\xFF\x00\x00", 8);  // black, green
    std::string file = "BM";
    Put(file, static_cast<uint32_t>(54 + table.size() + runs.size()), 4);
    Put(file, 0, 4);
    Put(file, static_cast<uint32_t>(54 + table.size()), 4);
    return file + info + table + runs;
}

// The colour at the centre of the screen, by name; "" for black or anything else.
std::string CentreColour(const QImage& shot) {
    if (shot.isNull()) return "";
    QRgb p = shot.pixel(shot.width() / 2, shot.height() / 2);
    auto is = [&](int r, int g, int b) {
        return std::abs(qRed(p) - r) < 48 && std::abs(qGreen(p) - g) < 48 &&
               std::abs(qBlue(p) - b) < 48;
    };
    if (is(255, 0, 0)) return "red";
    if (is(0, 255, 0)) return "green";
    if (is(0, 0, 255)) return "blue";
    if (is(255, 255, 255)) return "white";
    return "";
}

struct MusicCase {
    const char* name;
    bool secondIsPipe;  // otherwise the second piece has no channels
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowRealDisksTest : public ShowTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(ShowRealDisksTest, GoesThroughThePicturesInOrderAndEndsOnAKey) {
    ShowFolder folder;
    std::string pictures = folder.Pictures();
    WriteHalvesBmp(pictures + "/a.bmp", 64, 48, Qt::red, Qt::red);
    ASSERT_EQ(mkfifo((pictures + "/b.jpg").c_str(), 0600), 0);
    vxtest::WriteFile(pictures + "/c.jpg", vxtest::SolidJpeg(64, 48, {255, 0, 0}));
    ASSERT_EQ(truncate((pictures + "/c.jpg").c_str(), 1LL << 40), 0);
    vxtest::MakeDirs(pictures + "/d.jpg");
    vxtest::WriteFile(pictures + "/e.bmp", GreenRle8WithGaps());
    vxtest::WriteFile(pictures + "/f.jpg", vxtest::SolidJpeg(64, 48, {0, 0, 255}) +
                                               std::string("\x00\x00\x00\x18"
                                                           "ftypmp42",
                                                           12) +
                                               std::string(300 * 1024, '\x5A'));
    WriteHalvesBmp(pictures + "/g.bmp", 64, 48, Qt::white, Qt::white);

    // a.wav plays; b.wav and c.wav are the pipe and the WAV without channels, in the order
    // of the case.
    std::string music = folder.Path("music");
    vxtest::WriteToneWav(music + "/a.wav", 0.5);
    std::string noChannels = vxtest::ReadFile(music + "/a.wav");
    noChannels[22] = 0;
    noChannels[23] = 0;
    std::string pipe = music + (GetParam().secondIsPipe ? "/b.wav" : "/c.wav");
    std::string silent = music + (GetParam().secondIsPipe ? "/c.wav" : "/b.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    vxtest::WriteFile(silent, noChannels);
    folder.WriteIni({{"CHANGE_SECOND", "1"}, {"SOUND_MEDIA", "1"}, {"SOUND_FOLDER", music}});
    std::string samples = folder.Path("samples.raw");
    ShowProcess show = folder.Start(
        Display(), {"/s"},
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", samples}, {"SDL_DISKAUDIODELAY", "1"}});

    std::vector<std::string> seen;
    QImage shot;
    bool cycled = vxtest::WaitUntil(
        [&] {
            shot = Grab(Display());
            std::string colour = CentreColour(shot);
            if (!colour.empty() && (seen.empty() || seen.back() != colour)) seen.push_back(colour);
            return seen.size() >= 6;
        },
        std::chrono::seconds(20));
    std::string order;
    for (const std::string& colour : seen) order += colour + " ";
    ASSERT_TRUE(cycled) << "seen: " << order << SaveForFailure(shot, "real-disks");
    EXPECT_EQ(order, "red green blue white red green ");
    EXPECT_TRUE(vxtest::HasSound(samples)) << "the first piece did not sound";
    ASSERT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";

    ASSERT_EQ(XDoTool(Display(), {"key", "space"}), 0);
    EXPECT_TRUE(show.EndsWithin(std::chrono::seconds(1))) << "a key did not end the show";
    EXPECT_EQ(show.ExitStatus(), 1);  // the show's own status when input ends it
}

INSTANTIATE_TEST_SUITE_P(Music, ShowRealDisksTest,
                         ::testing::Values(MusicCase{"second_piece_a_pipe", true},
                                           MusicCase{"second_piece_without_channels", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxe2e
