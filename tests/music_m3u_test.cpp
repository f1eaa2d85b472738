// M3U play lists: which entries play, in which order, and when the music ends; checked with
// the recorder behind the music device's interpreter, plus the line-end trimming.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/vinfo.h"
#include "music/m3u.h"
#include "music/m3u_line.h"
#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "support/music_fixtures.h"
#include "support/recorded_music.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

// Tests M3U play lists through the recorder behind the music device's interpreter. Each case
// writes list files, starts the music with InitMCIInfo, then ends pieces one at a time with
// FinishPlaying and a message pump. It compares the paths Opened() reports and the final
// nPlaySoundFlag, where 1 means music is still playing. The fixture sets play-list media (8) and
// lower-folder search on top of RecordedMusicTest. ReadPlayListLine and TrimLineEnd are also
// checked directly on exact bytes. A forked child shows that an endless line is read in bounded
// memory.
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
    // Longer than the path buffer, so the entry cannot be used as written.
    const std::string longEntry = std::string(MAX_PATH_BUFFER + 10, 'n') + ".mp3";
    // The first piece plus up to six ended ones gives at most seven opens; flag 1 means music was
    // still playing after them. Traced: sub\..\.\y.wav folds to d/y.wav and ../z.wav to d's
    // parent; the over-long line keeps "/" plus MAX_PATH_BUFFER-2 n's, MAX_PATH_BUFFER-1
    // characters, which is all the buffer holds with its terminator.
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
        {"CR CR LF lines (written with \"\\r\\n\" in text mode) read as LF lines",
         {{"p.m3u", "#EXTM3U\r\r\na.wav\r\r\n\r\r\nb.wav\r\r\n"}},
         {d + "/a.wav", d + "/b.wav"},
         -4},
        {"a 0x1A byte ends the list, the line before it still counts",
         {{"p.m3u", "a.wav\r\nb.wav\x1A\r\nc.wav\r\n"}},
         {d + "/a.wav", d + "/b.wav"},
         -4},
        {"a 0x1A byte on a line of its own ends the list",
         {{"p1.m3u", "a.wav\n\x1A"}, {"p2.m3u", "c.wav\n"}},
         {d + "/a.wav", d + "/c.wav", d + "/a.wav", d + "/c.wav", d + "/a.wav", d + "/c.wav",
          d + "/a.wav"},
         1},
        {"a byte-order mark before the first line is skipped",
         {{"p1.m3u", "\xEF\xBB\xBF#EXTM3U\na.wav\n"},
          {"p2.m3u",
           "\xEF\xBB\xBF"
           "b.wav\n"}},
         {d + "/a.wav", d + "/b.wav", d + "/a.wav", d + "/b.wav", d + "/a.wav", d + "/b.wav",
          d + "/a.wav"},
         1},
        {"a Shift-JIS list from Windows names its files in UTF-8",
         {{"p.m3u", vxtest::ToCp932("#EXTINF:1,春\r\n曲\\春.wav\r\n") + "夏.wav\r\n" +
                        vxtest::ToCp932("\\音楽\\秋.wav\r\n")}},
         {d + "/曲/春.wav", d + "/夏.wav", "/音楽/秋.wav"},
         -4},
        {"a UTF-8 .m3u8 list beside an .m3u names every kind of music",
         {{"a.m3u", "x.wav\n"}, {"b.m3u8", "#EXTM3U\n曲/春.flac\n夏.ogg\n秋.opus\n冬.mid\n"}},
         {d + "/x.wav", d + "/曲/春.flac", d + "/夏.ogg", d + "/秋.opus", d + "/冬.mid",
          d + "/x.wav", d + "/曲/春.flac"},
         1},
        {"what lies beyond the path limit of a line is dropped",
         {{"p.m3u", "/" + std::string(MAX_PATH_BUFFER + 3000, 'n') + "\r\nb.wav\r\n"}},
         {"/" + std::string(MAX_PATH_BUFFER - 2, 'n'), d + "/b.wav"},
         -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists are written for each case and removed at its end, so no list leaks into the next
        // case.
        for (const auto& [name, text] : c.lists) vxtest::WriteFile(d + "/" + name, text);
        rec.commands.clear();
        // The case list expects the over-long entry to be recorded as an empty path whose open
        // fails, ending at -81.
        rec.failOpen = {""};
        InitMCIInfo();
        // Each round ends the current piece as if it had played out and pumps, so the next entry
        // is opened; the loop stops once the flag leaves 1.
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
        // Cleared so that the next case's InitMCIInfo starts from a stopped state.
        v->nPlaySoundFlag = 0;
    }
}

// A relative music folder is taken from the current folder, for play-list entries as for the
// music files themselves.
TEST_F(M3uPlayLists, RelativeMusicFolderResolvesFromTheCurrentFolder) {
    // Entries resolve against the music folder, not the list's lists subfolder: a.wav lands in
    // music/, ..\b.wav one level up in dir, and /abs/c.wav stays as written.
    vxtest::WriteFile(dir / "music/lists/p.m3u", "a.wav\n..\\b.wav\n/abs/c.wav\n");
    char szSaved[MAX_PATH_BUFFER];
    ASSERT_NE(getcwd(szSaved, sizeof szSaved), nullptr);
    // The working folder becomes dir so that the relative music/ names dir/music; it is restored
    // before the expectations.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "%s", "music/");
    rec.failOpen = {""};
    InitMCIInfo();
    // The first entry opens inside InitMCIInfo, and each round opens the next of the three.
    for (int i = 0; i < 3 && v->nPlaySoundFlag == 1; ++i) {
        mci::FinishPlaying();
        vxtest::PumpMessages();
    }
    ASSERT_EQ(chdir(szSaved), 0);
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{dir / "music/a.wav", dir / "b.wav", "/abs/c.wav"}));
}

// "~/" names the home folder in the music folder and in a play list's entries alike.
TEST_F(M3uPlayLists, TildeEntriesAndFolderAreInTheHomeFolder) {
    // HOME points at the temporary folder, so ~ names it in both the music folder and the entries.
    vxtest::ScopedEnv home("HOME", dir.path().c_str());
    // ~ works with either separator; b.wav is relative to the music folder ~/music.
    vxtest::WriteFile(dir / "music/p.m3u", "~/songs/a.wav\nb.wav\n~\\songs\\c.wav\n");
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "%s", "~/music");
    rec.failOpen = {""};
    InitMCIInfo();
    for (int i = 0; i < 3 && v->nPlaySoundFlag == 1; ++i) {
        mci::FinishPlaying();
        vxtest::PumpMessages();
    }
    EXPECT_EQ(Opened(), (std::vector<std::string>{dir / "songs/a.wav", dir / "music/b.wav",
                                                  dir / "songs/c.wav"}));
}

// The reader's own rules, line by line, from a file holding exactly these bytes.
TEST(PlayListLines, LineEndsAndTheEndOfListMark) {
    // room is the buffer size given to the reader, terminator included: with room 4, abcdefgh
    // keeps abc, and the rest up to the line end is skipped, so xy is the next line.
    struct Case {
        const char* name;
        std::string bytes;
        size_t room;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF, CR LF, CR CR LF", "a\nb\r\nc\r\r\nd", 16, {"a", "b", "c", "d"}},
        {"a lone CR stays in the line", "a\rb\n", 16, {"a\rb"}},
        {"three CRs keep one", "a\r\r\r\n", 16, {"a\r"}},
        {"empty lines", "\n\r\n\n", 16, {"", "", ""}},
        {"no last line end", "a\nb", 16, {"a", "b"}},
        {"0x1A ends the list", "a\nb\x1A\nc\n", 16, {"a", "b"}},
        {"0x1A first",
         "\x1A"
         "a\n",
         16,
         {}},
        {"a long line is cut to the room, its rest dropped", "abcdefgh\r\nxy\n", 4, {"abc", "xy"}},
        {"a line of exactly the room", "abc\nd\n", 4, {"abc", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::TempDir dir;
        vxtest::WriteFile(dir / "p.m3u", c.bytes);
        // Text mode does no line-end translation on POSIX, so the reader sees exactly these bytes.
        FILE* fp = std::fopen((dir / "p.m3u").c_str(), "r");
        ASSERT_NE(fp, nullptr);
        std::vector<std::string> lines;
        std::vector<char> line(c.room);
        // The reader returns 1 per line and 0 at the end; the 10-line limit stops a reader that
        // never reports the end.
        while (ReadPlayListLine(fp, line.data(), line.size()) == 1 && lines.size() < 10)
            lines.emplace_back(line.data());
        EXPECT_EQ(lines, c.lines);
        // Once the end is reported, a further call must report it again, even when 0x1A ended the
        // list before the end of the file.
        EXPECT_EQ(ReadPlayListLine(fp, line.data(), line.size()), 0) << "the end stays the end";
        std::fclose(fp);
    }
}

// A kilobyte-sized figure of /proc/<pid>/status or io, 0 when absent.
long ProcField(pid_t pid, const char* file, const char* field) {
    std::string text = vxtest::ReadFile("/proc/" + std::to_string(pid) + "/" + file);
    // Finds "name:", and atol skips the blanks after the colon and stops at the unit, so "VmRSS:
    // 1234 kB" gives 1234.
    size_t at = text.find(std::string(field) + ":");
    if (at == std::string::npos) return 0;
    return std::atol(text.c_str() + at + std::strlen(field) + 1);
}

// One endless line (a list that is a link to /dev/zero) is read in bounded memory: a child reads
// it, and once it has read 256 MiB its peak memory has grown by far less than that.
TEST(PlayListLines, AnEndlessLineTakesBoundedMemory) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reads one line from /dev/zero, which holds no line end, so the call returns only
    // if the reader stops by itself; _exit skips the test framework's exit handlers in the forked
    // copy.
    if (child == 0) {
        FILE* fp = std::fopen("/dev/zero", "r");
        char szLine[MAX_PATH_BUFFER];
        if (fp != nullptr) ReadPlayListLine(fp, szLine, sizeof szLine);
        _exit(0);
    }
    // Resident size taken soon after the fork, before the child has read much.
    const long startKb = ProcField(child, "status", "VmRSS");
    // 256 MiB in bytes, compared with rchar, the count of bytes the child has read.
    const long wanted = 256L << 20;
    // A reader that kept the whole line would grow along with rchar; up to a minute is allowed to
    // reach the mark.
    bool readEnough = vxtest::WaitUntil([&] { return ProcField(child, "io", "rchar") >= wanted; },
                                        std::chrono::seconds(60));
    // VmHWM is the peak resident size so far, in kB.
    const long peakKb = ProcField(child, "status", "VmHWM");
    // The child never ends on its own, so it is killed and reaped before the assertions can return
    // early.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(readEnough) << "the child read too little";
    // 32 MiB in kB: growth must stay far below the 256 MiB read.
    EXPECT_LT(peakKb - startKb, 32L << 10) << "peak " << peakKb << " kB from " << startKb << " kB";
}

TEST(TrimLineEnd, CutsUpToTwoLineEndBytes) {
    // Traced rule: a CR or LF among the last two bytes is cut off together with everything after
    // it, so "ab\rc" loses "\rc" and "a\n\n\n" loses only its last two newlines; text with neither
    // is left as it is.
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
        // Copied into a writable buffer because TrimLineEnd edits in place.
        std::snprintf(text, sizeof text, "%s", c.in);
        TrimLineEnd(text);
        EXPECT_STREQ(text, c.out) << "from \"" << c.in << "\"";
    }
}

}  // namespace
