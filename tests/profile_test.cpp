#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "support/test_support.h"

namespace {

using platform::profile::GetInt;
using platform::profile::GetString;
using platform::profile::WriteString;
using vxtest::ReadFile;
using vxtest::TempDir;
using vxtest::WriteFile;

TEST(Profile, IntegerReadings) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    WriteFile(ini,
              "[system]\n"
              "A=abc\nB=12abc\nC=-7\nD=\nE=  42  \nF=99999999999\nG=-99999999999\n"
              "h = 5\n; I=3\n[OTHER]\nJ=1\n");
    struct Case {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"SYSTEM", "A", 0},
        {"SYSTEM", "B", 12},
        {"SYSTEM", "C", -7},
        {"SYSTEM", "D", 77},
        {"SYSTEM", "E", 42},
        {"SYSTEM", "F", 2147483647},
        {"SYSTEM", "G", -2147483647 - 1},
        {"SYSTEM", "H", 5},
        {"SYSTEM", "I", 77},
        {"SYSTEM", "J", 77},
        {"OTHER", "J", 1},
        {"MISSING", "A", 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetInt(c.section, c.key, 77, ini), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(GetInt("SYSTEM", "A", 77, dir / "missing.ini"), 77);
}

TEST(Profile, StringsAreCutAtTheBufferAndAtCharacterBoundaries) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    WriteFile(ini, "[FONT]\nFACE=ＭＳ ゴシック\nQUOTED=\"x y\"\nEMPTY=\n");
    char buffer[6];
    // "Ｍ" is 3 bytes; "Ｓ" would not fit whole in the 5 bytes left for text.
    EXPECT_EQ(GetString("FONT", "FACE", "", buffer, sizeof buffer, ini), 3u);
    EXPECT_STREQ(buffer, "Ｍ");
    char big[64];
    GetString("FONT", "QUOTED", "", big, sizeof big, ini);
    EXPECT_STREQ(big, "x y");
    GetString("FONT", "EMPTY", "dflt", big, sizeof big, ini);
    EXPECT_STREQ(big, "dflt");
}

TEST(Profile, WriteKeepsEveryOtherLineByteForByte) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    const std::string before =
        "; my settings\r\n"
        "[System]\r\n"
        "read_file_pos=3\r\n"
        "FOREIGN=keep me\r\n"
        "\r\n"
        "[FONT]\r\n"
        "LF_FACENAME=IPAGothic\r\n";
    WriteFile(ini, before);
    ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", "4", ini));
    ASSERT_TRUE(WriteString("SYSTEM", "EFFECT", "1", ini));
    ASSERT_TRUE(WriteString("NEW", "K", "v", ini));
    EXPECT_EQ(ReadFile(ini),
              "; my settings\r\n"
              "[System]\r\n"
              "READ_FILE_POS=4\r\n"
              "FOREIGN=keep me\r\n"
              "EFFECT=1\r\n"
              "\r\n"
              "[FONT]\r\n"
              "LF_FACENAME=IPAGothic\r\n"
              "[NEW]\r\n"
              "K=v\r\n");
}

TEST(Profile, WriteCreatesTheFileAndFinishesAnUnterminatedLastLine) {
    TempDir dir;
    ASSERT_TRUE(WriteString("SYSTEM", "A", "1", dir / "new.ini"));
    EXPECT_EQ(ReadFile(dir / "new.ini"), "[SYSTEM]\nA=1\n");
    WriteFile(dir / "open.ini", "[SYSTEM]\nA=1");
    ASSERT_TRUE(WriteString("SYSTEM", "B", "2", dir / "open.ini"));
    EXPECT_EQ(ReadFile(dir / "open.ini"), "[SYSTEM]\nA=1\nB=2\n");
}

TEST(Profile, ReadOnlyFileAndUnwritableFolderAreLeftAlone) {
    TempDir dir;
    const std::string ini = dir / "ro.ini";
    WriteFile(ini, "[SYSTEM]\nA=1\n");
    chmod(ini.c_str(), 0444);
    EXPECT_FALSE(WriteString("SYSTEM", "A", "2", ini));
    EXPECT_EQ(ReadFile(ini), "[SYSTEM]\nA=1\n");
    // A missing folder is made by the write, but none can be made below a file.
    EXPECT_FALSE(WriteString("SYSTEM", "A", "2", dir / "ro.ini/folder/x.ini"));
}

}  // namespace

namespace {

using vxtest::ToCp932;

// Each line is read in its own encoding, and a write changes only what it must: a UTF-8 file
// keeps its stray CP932 lines byte for byte, a file with no UTF-8 text turns into UTF-8 whole.
TEST(ProfileEncoding, LinesAreDecidedOneByOne) {
    const std::string latin1Comment = "; caf\xE9 au lait\n";  // one stray Latin-1 byte
    struct Case {
        const char* name;
        std::string before;
        std::string face;   // LF_FACENAME as read
        std::string after;  // the file once READ_FILE_POS=4 is written
    } cases[] = {
        {"a UTF-8 file with a stray byte in a comment keeps every line",
         latin1Comment + "[SYSTEM]\nPICTURE_FOLDER=/home/u/写真\nREAD_FILE_POS=1\n"
                         "[FONT]\nLF_FACENAME=ＭＳ 明朝\n",
         "ＭＳ 明朝",
         latin1Comment + "[SYSTEM]\nPICTURE_FOLDER=/home/u/写真\nREAD_FILE_POS=4\n"
                         "[FONT]\nLF_FACENAME=ＭＳ 明朝\n"},
        {"a CP932 line in a UTF-8 file is read as CP932 and kept",
         "; 設定\n[SYSTEM]\nREAD_FILE_POS=1\n[FONT]\n" + ToCp932("LF_FACENAME=ＭＳ ゴシック\n"),
         "ＭＳ ゴシック",
         "; 設定\n[SYSTEM]\nREAD_FILE_POS=4\n[FONT]\n" + ToCp932("LF_FACENAME=ＭＳ ゴシック\n")},
        {"a replaced CP932 line becomes UTF-8, the others stay",
         "; 設定\n[SYSTEM]\n" + ToCp932("READ_FILE_POS=1 ; 位置\n") + "[FONT]\n" +
             ToCp932("LF_FACENAME=ＭＳ 明朝\n"),
         "ＭＳ 明朝",
         "; 設定\n[SYSTEM]\nREAD_FILE_POS=4\n[FONT]\n" + ToCp932("LF_FACENAME=ＭＳ 明朝\n")},
        {"a file from Windows turns into UTF-8 as a whole",
         ToCp932("; 設定\r\n[SYSTEM]\r\nREAD_FILE_POS=1\r\n[FONT]\r\nLF_FACENAME=ＭＳ 明朝\r\n"),
         "ＭＳ 明朝",
         "; 設定\r\n[SYSTEM]\r\nREAD_FILE_POS=4\r\n[FONT]\r\nLF_FACENAME=ＭＳ 明朝\r\n"},
        {"a byte-order mark is skipped on reading and kept on writing",
         "\xEF\xBB\xBF[SYSTEM]\nREAD_FILE_POS=1\n[FONT]\nLF_FACENAME=ＭＳ 明朝\n", "ＭＳ 明朝",
         "\xEF\xBB\xBF[SYSTEM]\nREAD_FILE_POS=4\n[FONT]\nLF_FACENAME=ＭＳ 明朝\n"},
        {"a byte-order mark before a Windows file",
         "\xEF\xBB\xBF" + ToCp932("[SYSTEM]\nREAD_FILE_POS=1\n[FONT]\nLF_FACENAME=明朝\n"), "明朝",
         "\xEF\xBB\xBF[SYSTEM]\nREAD_FILE_POS=4\n[FONT]\nLF_FACENAME=明朝\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ini = dir / "a.ini";
        WriteFile(ini, c.before);
        EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, ini), 1);
        char face[64];
        GetString("FONT", "LF_FACENAME", "", face, sizeof face, ini);
        EXPECT_EQ(std::string(face), c.face);
        ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", "4", ini));
        EXPECT_EQ(ReadFile(ini), c.after);
    }
}

TEST(Profile, QuotesAroundAValueAreStripped) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    WriteFile(ini, "[S]\nA='/srv/Photos'\nB=\"/srv/Photos\"\nC='x\"\nD='\nE=''\nF=it's\nG='7'\n");
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "/srv/Photos"}, {"B", "/srv/Photos"}, {"C", "'x\""},
        {"D", "'"},           {"E", "dflt"},        {"F", "it's"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        GetString("S", c.key, "dflt", buffer, sizeof buffer, ini);
        EXPECT_STREQ(buffer, c.value) << c.key;
    }
    EXPECT_EQ(GetInt("S", "G", 0, ini), 7);
}

// A settings file that is a link (a dotfile manager's) is written through to its target: the
// link stays, the target changes, atomically with its temporary file beside the target.
TEST(Profile, WritesGoThroughSymbolicLinks) {
    TempDir dir;
    const std::string target = dir / "dotfiles/vellora-dx.ini";
    WriteFile(target, "[SYSTEM]\nREAD_FILE_POS=1\n");
    chmod(target.c_str(), 0600);
    vxtest::MakeDirs(dir / "bin");
    struct Case {
        const char* name;
        std::string link;
        std::string text;  // of the link
    } cases[] = {
        {"absolute link", dir / "bin/abs.ini", target},
        {"relative link", dir / "bin/rel.ini", "../dotfiles/vellora-dx.ini"},
        {"link to a link", dir / "bin/twice.ini", "abs.ini"},
    };
    int pos = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(symlink(c.text.c_str(), c.link.c_str()), 0);
        ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", std::to_string(pos).c_str(), c.link));
        struct stat st {};
        ASSERT_EQ(lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(target), "[SYSTEM]\nREAD_FILE_POS=" + std::to_string(pos) + "\n");
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ++pos;
    }
    // A link whose target does not exist yet makes it.
    ASSERT_EQ(symlink("../dotfiles/new.ini", (dir / "bin/dangling.ini").c_str()), 0);
    ASSERT_TRUE(WriteString("SYSTEM", "A", "1", dir / "bin/dangling.ini"));
    EXPECT_EQ(ReadFile(dir / "dotfiles/new.ini"), "[SYSTEM]\nA=1\n");
    EXPECT_EQ(GetInt("SYSTEM", "A", 0, dir / "bin/dangling.ini"), 1);
}

// What a writer killed mid-write leaves beside the file goes at the next write once it is a
// minute old; a younger one may be another process's write in progress and stays.
TEST(Profile, StaleTemporaryFilesAreRemovedAtTheNextWrite) {
    TempDir dir;
    const std::string ini = dir / "vellora-dx.ini";
    WriteFile(ini, "[SYSTEM]\nA=1\n");
    const time_t now = time(nullptr);
    struct Case {
        const char* name;
        bool folder;
        long age;  // seconds
        bool removed;
    } cases[] = {
        {"vellora-dx.ini.a1B2c3", false, 3600, true},
        {"vellora-dx.ini.Zz9Yy8", false, 61 + 5, true},
        {"vellora-dx.ini.young1", false, 0, false},
        {"vellora-dx.ini.young2", false, 30, false},
        {"vellora-dx.ini.bak", false, 3600, false},
        {"vellora-dx.ini.1234567", false, 3600, false},
        {"vellora-dx.ini.ab-cde", false, 3600, false},
        {"other.ini.a1B2c3", false, 3600, false},
        {"vellora-dx.ini.folder", true, 3600, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (c.folder) {
            vxtest::MakeDirs(path);
        } else {
            WriteFile(path, "[SYSTEM]\nA=");
        }
        struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << c.name;
    }
    ASSERT_TRUE(WriteString("SYSTEM", "A", "2", ini));
    for (const Case& c : cases) EXPECT_EQ(vxtest::FileExists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(ReadFile(ini), "[SYSTEM]\nA=2\n");
}

}  // namespace
