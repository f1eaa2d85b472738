/*
 * Checks the settings-file functions GetInt, GetString and WriteString on files made in a fresh
 * temporary folder for each test. The tests cover reading integers and strings, where sections and
 * keys match whatever their case. They check that a write leaves every other line as it was, and
 * that encodings are judged line by line. Each test writes its input with WriteFile, calls the
 * profile functions with that path, and compares the results, or the file's bytes via ReadFile,
 * with exact expectations.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

using platform::profile::GetInt;
using platform::profile::GetString;
using platform::profile::WriteString;
using vxtest::ReadFile;
using vxtest::TempDir;
using vxtest::WriteFile;

// Sections and keys match whatever their case, and spaces around them are skipped: [system] serves
// SYSTEM, and "h = 5" gives H=5. A value is read from its leading digits, so B=12abc gives 12, and
// A=abc gives 0 rather than the default. An empty D gives the default 77. Out-of-range values
// clamp: F gives 2147483647 and G gives -2147483648.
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
    // Every case reads with default 77, so 77 marks a key not found: both the commented ; I=3 and
    // J, which lives only in [OTHER], give it.
    for (const Case& c : cases) {
        EXPECT_EQ(GetInt(c.section, c.key, 77, ini), c.expected) << c.section << "/" << c.key;
    }
    // A file that does not exist yields the default as well.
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
    // Double quotes around a value are stripped, and the space inside them is kept.
    GetString("FONT", "QUOTED", "", big, sizeof big, ini);
    EXPECT_STREQ(big, "x y");
    // An empty value counts as missing, so the default is copied into the buffer instead.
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
    // The three writes cover three cases. A key already present, matched here as [System] and
    // read_file_pos, is rewritten in the caller's spelling. A new key goes after the section's
    // last key, before its blank line. A new section is appended at the end. Every added line
    // takes the file's CRLF endings.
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
    // A file that does not exist yet is created with LF endings.
    ASSERT_TRUE(WriteString("SYSTEM", "A", "1", dir / "new.ini"));
    EXPECT_EQ(ReadFile(dir / "new.ini"), "[SYSTEM]\nA=1\n");
    WriteFile(dir / "open.ini", "[SYSTEM]\nA=1");
    // The last line has no newline, so it is ended before B is added; otherwise B=2 would be
    // joined onto A=1.
    ASSERT_TRUE(WriteString("SYSTEM", "B", "2", dir / "open.ini"));
    EXPECT_EQ(ReadFile(dir / "open.ini"), "[SYSTEM]\nA=1\nB=2\n");
}

TEST(Profile, ReadOnlyFileAndUnwritableFolderAreLeftAlone) {
    TempDir dir;
    const std::string ini = dir / "ro.ini";
    WriteFile(ini, "[SYSTEM]\nA=1\n");
    // Clearing every write bit makes the file read-only; the refused write must leave its bytes
    // unchanged.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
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
    // Each case gets its own folder. The reads come before the write, so reading is checked on the
    // untouched file in its original encoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ini = dir / "a.ini";
        WriteFile(ini, c.before);
        // READ_FILE_POS must read as 1 whatever encoding the file or its lines use.
        EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, ini), 1);
        char face[64];
        GetString("FONT", "LF_FACENAME", "", face, sizeof face, ini);
        EXPECT_EQ(std::string(face), c.face);
        ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", "4", ini));
        EXPECT_EQ(ReadFile(ini), c.after);
    }
}

// Quotes are stripped only as a matching pair around the whole value. 'x" and a lone ' stay as
// written, and so does the apostrophe in it's. '' leaves an empty value, which gives the default,
// as for E.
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
    // Stripping comes before the number is read, so '7' gives 7, not the 0 that a value starting
    // with a non-digit gives.
    EXPECT_EQ(GetInt("S", "G", 0, ini), 7);
}

}  // namespace
