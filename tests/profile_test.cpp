#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    EXPECT_FALSE(WriteString("SYSTEM", "A", "2", dir / "no-such-folder/x.ini"));
}

}  // namespace
