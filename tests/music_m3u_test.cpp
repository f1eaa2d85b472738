// M3U play lists: which entries play, in which order, and when the music ends; checked with
// the recorder behind the music device's interpreter, plus the line-end trimming.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/vinfo.h"
#include "music/m3u.h"
#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "support/music_fixtures.h"
#include "support/recorded_music.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

class M3uPlayLists : public vxtest::RecordedMusicTest {
protected:
    void SetUp() override {
        RecordedMusicTest::SetUp();
        v->nSoundMedia = 8;
        v->bSoundLowerFolder = 1;
    }
};

TEST_F(M3uPlayLists, EntriesPlayInOrderUntilNoneIsFound) {
    const std::string d = dir.path();
    const std::string longEntry = std::string(MAX_PATH_BUFFER + 10, 'n') + ".mp3";
    struct Case {
        const char* name;
        std::map<std::string, std::string> lists;  // play lists by name, with their text
        std::vector<std::string> opened;           // paths opened in the first 6 pieces
        int flag;                                  // the state after them
    } cases[] = {
        {"comments and an empty line",
         {{"p.m3u", "#EXTM3U\n#EXTINF:123,Title\nmusic\\a.mp3\n\n"}},
         {d + "/music/a.mp3"},
         -4},
        {"a blank or byte-order mark at a line start is an entry",
         {{"p.m3u", " x.wav\n\xEF\xBB\xBFy.wav\n"}},
         {d + "/ x.wav", d + "/\xEF\xBB\xBFy.wav"},
         -4},
        {"one list of three entries, then silence",
         {{"p.m3u", "a.wav\nb.wav\nc.wav\n"}},
         {d + "/a.wav", d + "/b.wav", d + "/c.wav"},
         -4},
        {"two lists alternate",
         {{"p1.m3u", "a.wav\nb.wav\n"}, {"p2.m3u", "c.wav\n"}},
         {d + "/a.wav", d + "/b.wav", d + "/c.wav", d + "/a.wav", d + "/b.wav", d + "/c.wav",
          d + "/a.wav"},
         1},
        {"a comments-only second list stops the music",
         {{"p1.m3u", "a.wav\nb.wav\n"}, {"p2.m3u", "#EXTM3U\n# nothing here\n"}},
         {d + "/a.wav", d + "/b.wav"},
         -4},
        {"an absolute entry is used unchanged; dots fold",
         {{"p.m3u", "/srv/music/x.wav\nsub\\..\\.\\y.wav\n../z.wav\n"}},
         {"/srv/music/x.wav", d + "/y.wav", d.substr(0, d.rfind('/')) + "/z.wav"},
         -4},
        {"CR LF lines read as LF lines",
         {{"p.m3u", "#EXTM3U\r\na.wav\r\n\r\nb.wav\r\n"}},
         {d + "/a.wav", d + "/b.wav"},
         -4},
        {"a 5,000-byte comment line is one comment",
         {{"p.m3u", "#" + std::string(5000, 'c') + "\na.wav\n"}},
         {d + "/a.wav"},
         -4},
        {"a list in a subfolder resolves against the music folder",
         {{"lists/p.m3u", "a.wav\n"}},
         {d + "/a.wav"},
         -4},
        {"an entry longer than the path limit fails to open",
         {{"p.m3u", longEntry + "\nb.wav\n"}},
         {""},
         -81},
        {"a binary file named .m3u",
         {{"p.m3u", std::string("\x00\x01\x02\x03\xFF\xFE\x00garbage\x00\n\x7F", 18)}},
         {d + "/\x7F"},
         -4},
        {"no entry at all", {{"p.m3u", "#EXTM3U\n"}}, {}, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, text] : c.lists) vxtest::WriteFile(d + "/" + name, text);
        rec.commands.clear();
        rec.failOpen = {""};
        InitMCIInfo();
        for (int i = 0; i < 6 && v->nPlaySoundFlag == 1; ++i) {
            mci::FinishPlaying();
            vxtest::PumpMessages();
        }
        EXPECT_EQ(Opened(), c.opened);
        EXPECT_EQ(v->nPlaySoundFlag, c.flag);
        // Clean up for the next case: the lists, the open stream, the list and the state.
        for (const auto& [name, text] : c.lists) std::remove((d + "/" + name).c_str());
        if (v->fpM3u != nullptr) std::fclose(static_cast<FILE*>(v->fpM3u));
        v->fpM3u = nullptr;
        mci::SendString("close all", nullptr, 0, nullptr);
        ReleaseVInfo();
        v->nPlaySoundFlag = 0;
    }
}

TEST(TrimLineEnd, CutsUpToTwoLineEndBytes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a.wav\n", "a.wav"},
        {"a.wav\r\n", "a.wav"},
        {"a.wav\r", "a.wav"},
        {"a.wav", "a.wav"},
        {"\n", ""},
        {"\r\n", ""},
        {"ab\rc", "ab"},
        {"x", "x"},
        {"", ""},
        {"a\n\n\n", "a\n"},
    };
    for (const Case& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.in);
        TrimLineEnd(text);
        EXPECT_STREQ(text, c.out) << "from \"" << c.in << "\"";
    }
}

}  // namespace
