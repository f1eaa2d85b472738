// What the real program tells its user on standard error when something is wrong that the user
// can mend: one line each, "vellora-dx: " first, once a run for the same cause and file.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"
#include "sound_files.h"

namespace vxe2e {
namespace {

class ShowMessagesTest : public ShowTest {
protected:
    // Runs the show on the folder until it has drawn for a while, then ends it; its standard
    // error, line by line.
    std::vector<std::string> Messages(ShowFolder& folder,
                                      const std::map<std::string, std::string>& env = {}) {
        std::string err = folder.Path("stderr.txt");
        ShowProcess show = folder.Start(Display(), {"/s"}, env, err);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return FindShowWindow(Display()) != 0; }));
        // Long enough for the first turns (the search, the music's start, a change or two).
        EXPECT_FALSE(show.EndsWithin(std::chrono::seconds(3)));
        XDoTool(Display(), {"key", "Escape"});
        EXPECT_TRUE(show.EndsWithin(std::chrono::seconds(5)));
        return MessageLines(err);
    }
};

// Kinds the show leaves out are counted by extension: today's photo kinds when MORE_KINDS is
// off, JPEG XL and cameras' raw files always.
TEST_F(ShowMessagesTest, AFolderOfOtherKindsSaysWhatItSkipped) {
    struct Case {
        const char* moreKinds;
        std::vector<const char*> files;
        const char* counted;
    } cases[] = {
        {"0", {"a.png", "b.PNG", "c.webp"}, "PNG 2, WEBP 1"},
        {"1", {"a.jxl", "b.JXL", "c.dng"}, "JXL 2, DNG 1"},
    };
    for (const Case& c : cases) {
        ShowFolder folder;
        for (const char* file : c.files) vxtest::WriteFile(folder.Pictures() + "/" + file, "x");
        folder.WriteIni({{"DISPLAY.MORE_KINDS", c.moreKinds}});
        EXPECT_EQ(Messages(folder),
                  std::vector<std::string>{
                      "vellora-dx: 画像フォルダに表示できる画像がありません: " + folder.Pictures() +
                      " (使えない形式の画像を飛ばしました: " + c.counted + ")"});
    }
}

TEST_F(ShowMessagesTest, AMissingFolderIsNamed) {
    ShowFolder folder;
    folder.WriteIni({{"PICTURE_FOLDER", folder.Path("gone")}});
    EXPECT_EQ(Messages(folder), std::vector<std::string>{"vellora-dx: 画像フォルダがありません: " +
                                                         folder.Path("gone")});
}

// Each skipped picture once, with its reason, however often the show comes back to it; a
// missing audio device in one line instead of the audio libraries' own.
TEST_F(ShowMessagesTest, SkippedPicturesAndMusicSayWhy) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 64, 48, Qt::red, Qt::blue);
    ASSERT_EQ(mkfifo((folder.Pictures() + "/b.jpg").c_str(), 0600), 0);
    vxtest::WriteFile(folder.Pictures() + "/c.jpg", "no picture at all");
    folder.WriteIni({{"CHANGE_SECOND", "1"}, {"EFFECT", "0"}});
    std::vector<std::string> lines = Messages(folder, {{"SDL_AUDIODRIVER", "none-such"}});
    const std::vector<std::string> expected = {
        "vellora-dx: 画像を飛ばします: " + folder.Pictures() +
            "/b.jpg (通常のファイルではありません)",
        "vellora-dx: 画像を飛ばします: " + folder.Pictures() +
            "/c.jpg (BMP、JPEG、GIF、PNG、WebP、TIFF、HEIC、AVIF の画像ではありません)",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    EXPECT_EQ(lines.size(), expected.size()) << "no music was asked for: no audio message";
}

TEST_F(ShowMessagesTest, NoAudioDeviceAndAnUnplayablePiece) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 64, 48, Qt::red, Qt::blue);
    vxtest::WriteToneWav(folder.Path("music/a.wav"), 5.0);
    folder.WriteIni({{"SOUND_MEDIA", "1"}, {"SOUND_FOLDER", folder.Path("music")}});
    std::vector<std::string> silent = Messages(folder, {{"SDL_AUDIODRIVER", "none-such"}});
    ASSERT_EQ(silent.size(), 2u);
    EXPECT_EQ(silent[0].rfind("vellora-dx: 音声の出力先がありません。音楽なしで続けます (", 0), 0u);
    EXPECT_EQ(silent[1].rfind("vellora-dx: 音楽を再生できません: " + folder.Path("music/a.wav"), 0),
              0u);
}

// File names are the user's and anyone's: a line break, a terminal's escape or bytes that are
// no UTF-8 in one are shown escaped, so nothing on the disk can forge a line or drive the
// terminal; a Japanese name stays as it is.
TEST_F(ShowMessagesTest, NamesCannotForgeALineOrDriveTheTerminal) {
    ShowFolder folder;
    WriteHalvesBmp(folder.Pictures() + "/a.bmp", 64, 48, Qt::red, Qt::blue);
    const std::string dir = folder.Pictures() + "/";
    const std::string why = " (BMP、JPEG、GIF、PNG、WebP、TIFF、HEIC、AVIF の画像ではありません)";
    struct Name {
        std::string onDisk;
        std::string shown;
    };
    const Name names[] = {
        {"b\nvellora-dx: fake message.jpg", "b\\nvellora-dx: fake message.jpg"},
        {"c\x1b[31mred\x1b[0m.jpg", "c\\x1b[31mred\\x1b[0m.jpg"},
        {"d\xff\xfe.jpg", "d\\xff\\xfe.jpg"},
        {"e\xc2\x9b"
         "2J.jpg",
         "e\\xc2\\x9b2J.jpg"},
        {"f写真.jpg", "f写真.jpg"},
    };
    for (const Name& name : names) vxtest::WriteFile(dir + name.onDisk, "no picture at all");
    folder.WriteIni({{"CHANGE_SECOND", "0"}, {"EFFECT", "0"}});
    std::vector<std::string> lines = Messages(folder);
    std::vector<std::string> expected;
    for (const Name& name : names)
        expected.push_back("vellora-dx: 画像を飛ばします: " + dir + name.shown + why);
    EXPECT_EQ(lines, expected);
    const std::string text = vxtest::ReadFile(folder.Path("stderr.txt"));
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find("\nvellora-dx: fake"), std::string::npos);
}

// A folder of countless files that are no pictures: twenty are named, the rest counted in one
// line at the end.
TEST_F(ShowMessagesTest, SkippedPicturesBeyondTwentyAreCountedInOneLine) {
    ShowFolder folder;
    for (int i = 0; i < 35; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/p%02d.jpg", i);
        vxtest::WriteFile(folder.Pictures() + name, "");
    }
    folder.WriteIni({{"CHANGE_SECOND", "0"}, {"EFFECT", "0"}});
    std::vector<std::string> lines = Messages(folder);
    ASSERT_EQ(lines.size(), 21u);
    for (int i = 0; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/p%02d.jpg", i);
        EXPECT_EQ(lines[i], "vellora-dx: 画像を飛ばします: " + folder.Pictures() + name +
                                " (空のファイルです)");
    }
    EXPECT_EQ(lines[20], "vellora-dx: ほかに 15 件の画像を飛ばしました");
}

// Standard error is the user's: without the trace it holds the program's own lines and
// nothing else (no run-mode line, no trace); VELLORA_DX_TRACE=1 adds the trace.
TEST_F(ShowMessagesTest, StandardErrorHoldsOnlyTheProgramsLinesUnlessTraced) {
    ShowFolder folder;
    folder.WriteIni({{"PICTURE_FOLDER", ""}});
    Messages(folder);
    EXPECT_EQ(vxtest::ReadFile(folder.Path("stderr.txt")),
              "vellora-dx: 画像フォルダが設定されていません (vellora-dx /c で設定できます)\n");
    Messages(folder, {{"VELLORA_DX_TRACE", "1"}});
    const std::string traced = vxtest::ReadFile(folder.Path("stderr.txt"));
    EXPECT_NE(traced.find("NORMAL SCREENSAVER MODE\n"), std::string::npos) << traced;
}

}  // namespace
}  // namespace vxe2e
