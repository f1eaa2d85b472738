/*
 * Tests for how the settings INI is read and written: defaults with no file, the checks on SYSTEM
 * values, the DISPLAY switches, the FONT section, writes that keep lines they do not own, file
 * encodings, read-only files and where the INI lives. Each case writes text into a temporary
 * folder, which IniPlace makes the INI's home, then resets the global VINFO record with InitVInfo,
 * reads with ReadIniFile, and compares fields or the bytes written back. Every read creates a
 * caption font, so cases call ReleaseVInfo before the record is initialised again.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "core/vinfo.h"
#include "platform/system.h"
#include "settings/settings_table.h"
#include "support/test_support.h"

namespace {

using vxtest::ReadFile;
using vxtest::ToCp932;
using vxtest::WriteFile;

// Every test gets its own temporary folder. TearDown releases whatever the test left in the record
// and initialises it again, so the next user of the global record starts from the defaults.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { InitVInfo(); }
    void TearDown() override {
        ReleaseVInfo();
        InitVInfo();
    }
    // Load does not release the previous record; callers that loop must call ReleaseVInfo after
    // each case, or the font from the last read is never freed.
    void Load(const std::string& text) {
        WriteFile(place.ini(), text);
        InitVInfo();
        ReadIniFile();
    }
    VINFO& v() { return *GetVInfo(); }

    vxtest::TempDir dir;
    vxtest::IniPlace place{dir.path()};
};

// Reading with no file must leave the InitVInfo defaults and create nothing. A caption font
// (hFont) is still made from the built-in face.
TEST_F(Settings, NoFileGivesTheDefaultsAndCreatesNothing) {
    ReadIniFile();
    EXPECT_STREQ(v().szPictureFolder, "");
    EXPECT_STREQ(v().szSoundFolder, "");
    EXPECT_EQ(v().nPrintFileName, 1);
    EXPECT_EQ(v().nPoseSecond, 2);
    EXPECT_EQ(v().nChangeSecond, 5);
    EXPECT_EQ(v().nDisplayOrder, 1);
    EXPECT_EQ(v().nDisplayFileKind, 3);
    EXPECT_EQ(v().nMaxSearchFileNum, 200);
    EXPECT_EQ(v().nDrawSpeed, 2);
    // 33 is the frame period for draw speed 2; the DRAW_SPEED cases below also give 16 for speed 4
    // and 50 for speed 0.
    EXPECT_EQ(v().nFramePeriod, 33);
    EXPECT_EQ(v().nPicturePos, -1);
    EXPECT_EQ(v().nSoundMedia, 0);
    EXPECT_EQ(v().bSharp, 1);
    EXPECT_EQ(v().bWide, 1);
    EXPECT_EQ(v().bPrintDate, 1);
    // The built-in caption font: 12-point italic Gothic in white at 96 dpi.
    EXPECT_STREQ(v().lfFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(v().lfFont.lfHeight, -16);
    EXPECT_EQ(v().lfFont.lfItalic, 1);
    EXPECT_EQ(v().lfFont.lfCharSet, 128);
    EXPECT_EQ(v().lfFont.lfPitchAndFamily, 49);
    EXPECT_EQ(v().lfFont.lfWeight, 400);
    EXPECT_EQ(v().cfFont.rgbColors, 0xFFFFFFu);
    EXPECT_EQ(v().cfFont.lpLogFont, &v().lfFont);
    EXPECT_EQ(v().nVerticalMargin, 8);
    EXPECT_NE(v().hFont, nullptr);
    EXPECT_FALSE(vxtest::FileExists(place.ini()));
}

// Each case loads a one-line SYSTEM section and checks one field through a pointer to member.
// DRAW_SPEED outside 0..4 reads as 2, and the frame period follows the checked speed, so 7 gives
// 33. READ_FILE_POS below -1 becomes -1. Numbers are parsed from their leading digits: "12abc"
// gives 12 and "abc" gives 0, but an empty value keeps the default 5. Key names match in any case,
// as "draw_postion" shows.
TEST_F(Settings, SystemValuesAndTheirChecks) {
    struct Case {
        const char* text;
        int VINFO::*field;
        int expected;
    } cases[] = {
        {"DRAW_SPEED=5", &VINFO::nDrawSpeed, 2},
        {"DRAW_SPEED=-1", &VINFO::nDrawSpeed, 2},
        {"DRAW_SPEED=4", &VINFO::nFramePeriod, 16},
        {"DRAW_SPEED=0", &VINFO::nFramePeriod, 50},
        {"DRAW_SPEED=7", &VINFO::nFramePeriod, 33},
        {"READ_FILE_POS=-9", &VINFO::nPicturePos, -1},
        {"READ_FILE_POS=0", &VINFO::nPicturePos, 0},
        {"READ_FILE_POS=999", &VINFO::nPicturePos, 999},
        {"CHANGE_SECOND=abc", &VINFO::nChangeSecond, 0},
        {"CHANGE_SECOND=12abc", &VINFO::nChangeSecond, 12},
        {"CHANGE_SECOND=-7", &VINFO::nChangeSecond, -7},
        {"CHANGE_SECOND=", &VINFO::nChangeSecond, 5},
        {"MAX_SEARCH_FILE_NUM=2147483647", &VINFO::nMaxSearchFileNum, 2147483647},
        {"DISPLAY_FILE_KIND=7", &VINFO::nDisplayFileKind, 7},
        {"draw_postion=1", &VINFO::nDrawPosition, 1},
    };
    for (const Case& c : cases) {
        Load(std::string("[SYSTEM]\n") + c.text + "\n");
        EXPECT_EQ(v().*c.field, c.expected) << c.text;
        ReleaseVInfo();
    }
}

// The DISPLAY switches: 0 and 1 as written, anything else (missing, empty, out of range, text,
// a number with more to it) as the default, on.
TEST_F(Settings, DisplaySwitches) {
    // Blanks around a value and quotes are stripped, so " 0 " and "'0'" read as 0. But "00" and
    // "0x" are not taken as 0 and fall back to on. Section and key names match in any case.
    struct Case {
        const char* name;
        const char* text;
        int sharp;
        int wide;
        int date;
    } cases[] = {
        {"no DISPLAY section", "[SYSTEM]\nEFFECT=1\n", 1, 1, 1},
        {"empty section", "[DISPLAY]\n", 1, 1, 1},
        {"all off", "[DISPLAY]\nSHARP=0\nWIDE=0\nPRINT_DATE=0\n", 0, 0, 0},
        {"sharp off", "[DISPLAY]\nSHARP=0\nWIDE=1\n", 0, 1, 1},
        {"wide off", "[DISPLAY]\nSHARP=1\nWIDE=0\n", 1, 0, 1},
        {"date off", "[DISPLAY]\nPRINT_DATE=0\n", 1, 1, 0},
        {"date on", "[DISPLAY]\nSHARP=0\nPRINT_DATE=1\n", 0, 1, 1},
        {"one key missing", "[DISPLAY]\nWIDE=0\n", 1, 0, 1},
        {"empty values", "[DISPLAY]\nSHARP=\nWIDE=\nPRINT_DATE=\n", 1, 1, 1},
        {"out of range", "[DISPLAY]\nSHARP=2\nWIDE=-1\nPRINT_DATE=3\n", 1, 1, 1},
        {"beyond the int range", "[DISPLAY]\nSHARP=4294967296\nWIDE=-4294967296\n", 1, 1, 1},
        {"words", "[DISPLAY]\nSHARP=off\nWIDE=no\nPRINT_DATE=off\n", 1, 1, 1},
        {"text", "[DISPLAY]\nSHARP=abc\nWIDE=\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88\n", 1, 1, 1},
        {"number with more to it", "[DISPLAY]\nSHARP=0abc\nWIDE=00\nPRINT_DATE=0x\n", 1, 1, 1},
        {"blanks and quotes", "[DISPLAY]\nSHARP = 0 \nWIDE='0'\nPRINT_DATE= 0\n", 0, 0, 0},
        {"names in other case", "[display]\nsharp=0\nWide=0\nprint_date=0\n", 0, 0, 0},
        {"CR LF lines", "[DISPLAY]\r\nSHARP=0\r\nWIDE=0\r\nPRINT_DATE=0\r\n", 0, 0, 0},
        {"in SYSTEM they do not count", "[SYSTEM]\nSHARP=0\nWIDE=0\nPRINT_DATE=0\n", 1, 1, 1},
        {"beside the others", "[SYSTEM]\nEFFECT=1\n[DISPLAY]\nWIDE=0\n[FONT]\nLF_FACENAME=X\n", 1,
         0, 1},
    };
    // Load re-initialises the record for each case, so state from an earlier case cannot leak into
    // the next.
    for (const Case& c : cases) {
        Load(c.text);
        EXPECT_EQ(v().bSharp, c.sharp) << c.name;
        EXPECT_EQ(v().bWide, c.wide) << c.name;
        EXPECT_EQ(v().bPrintDate, c.date) << c.name;
        ReleaseVInfo();
    }
}

// A null "before" removes the file. In a new file the DISPLAY section is written in the order
// SHARP, WIDE, MORE_KINDS, PRINT_DATE, BACKGROUND. An existing file gets the section appended
// after its other sections. Where the section exists, switch values are replaced in place, unknown
// keys such as OTHER and the CR LF line ends are kept, and missing switches are added at the
// section's end, before its blank line. MORE_KINDS comes from bMoreKinds, set to 1 below.
TEST_F(Settings, WriteDisplaySettingsWritesTheSwitchesAndNothingElse) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        int sharp;
        int wide;
        int date;
        const char* after;
    } cases[] = {
        {"new file", nullptr, 0, 1, 1,
         "[DISPLAY]\nSHARP=0\nWIDE=1\nMORE_KINDS=1\nPRINT_DATE=1\nBACKGROUND=0\n"},
        {"after the other sections", "[SYSTEM]\nEFFECT=1\n[FONT]\nLF_FACENAME=X\n", 1, 0, 0,
         "[SYSTEM]\nEFFECT=1\n[FONT]\nLF_FACENAME=X\n[DISPLAY]\nSHARP=1\nWIDE=0\nMORE_KINDS=1\n"
         "PRINT_DATE=0\nBACKGROUND=0\n"},
        {"values replaced in place, foreign lines kept",
         "; "
         "mine\r\n[DISPLAY]\r\nWIDE=yes\r\nOTHER=3\r\nPRINT_DATE=1\r\n\r\n[SYSTEM]\r\nEFFECT=1\r\n",
         0, 0, 0,
         "; mine\r\n[DISPLAY]\r\nWIDE=0\r\nOTHER=3\r\nPRINT_DATE=0\r\nSHARP=0\r\nMORE_KINDS=1\r\n"
         "BACKGROUND=0\r\n"
         "\r\n[SYSTEM]\r\nEFFECT=1\r\n"},
    };
    for (const Case& c : cases) {
        if (c.before != nullptr) {
            WriteFile(place.ini(), c.before);
        } else {
            std::remove(place.ini().c_str());
        }
        v().bSharp = c.sharp;
        v().bWide = c.wide;
        v().bMoreKinds = 1;
        v().bPrintDate = c.date;
        WriteDisplaySettings();
        EXPECT_EQ(ReadFile(place.ini()), c.after) << c.name;
    }
    // Written back, each switch reads as it was set.
    for (int sharp : {0, 1}) {
        // All eight combinations must survive a round trip. Each write rewrites the file left by
        // the previous one, and a fresh read gives each switch back.
        for (int wide : {0, 1}) {
            for (int date : {0, 1}) {
                v().bSharp = sharp;
                v().bWide = wide;
                v().bPrintDate = date;
                WriteDisplaySettings();
                InitVInfo();
                ReadIniFile();
                EXPECT_EQ(v().bSharp, sharp);
                EXPECT_EQ(v().bWide, wide);
                EXPECT_EQ(v().bPrintDate, date);
                ReleaseVInfo();
            }
        }
    }
}

// The face name decides the whole section. A non-empty LF_FACENAME makes unset keys take the
// section's own defaults (height -43, not italic, colour 65280), which differ from the built-in
// font. An empty or absent face keeps the built-in font and ignores every other FONT key.
// Byte-wide fields keep the low 8 bits: 384 is 256 + 128, so it reads as 128, and 257 reads as 1.
TEST_F(Settings, FontSection) {
    struct Case {
        const char* name;
        const char* font;
        const char* face;
        int height;
        int italic;
        uint32_t color;
        int charset;
    } cases[] = {
        {"face present: defaults of the section", "LF_FACENAME=IPAGothic\n", "IPAGothic", -43, 0,
         65280, 128},
        {"face empty: built-in font, other keys ignored",
         "LF_FACENAME=\nLF_HEIGHT=-20\nLF_RGBCOLORS=255\n", "ＭＳ ゴシック", -16, 1, 0xFFFFFF, 128},
        {"face absent: built-in font", "LF_HEIGHT=-20\n", "ＭＳ ゴシック", -16, 1, 0xFFFFFF, 128},
        {"byte fields keep 8 bits", "LF_FACENAME=X\nLF_CHARSET=384\nLF_ITALIC=257\n", "X", -43, 1,
         65280, 128},
        {"values as given", "LF_FACENAME=Y\nLF_HEIGHT=-20\nLF_RGBCOLORS=255\n", "Y", -20, 0, 255,
         128},
    };
    for (const Case& c : cases) {
        Load(std::string("[FONT]\n") + c.font);
        EXPECT_STREQ(v().lfFont.lfFaceName, c.face) << c.name;
        EXPECT_EQ(v().lfFont.lfHeight, c.height) << c.name;
        EXPECT_EQ(v().lfFont.lfItalic, c.italic) << c.name;
        EXPECT_EQ(v().cfFont.rgbColors, c.color) << c.name;
        EXPECT_EQ(v().lfFont.lfCharSet, c.charset) << c.name;
        ReleaseVInfo();
    }
}

// An over-long face is cut to 31 bytes rather than rejected.
TEST_F(Settings, FaceNameIsCutTo31Bytes) {
    Load("[FONT]\nLF_FACENAME=" + std::string(40, 'F') + "\n");
    EXPECT_EQ(std::strlen(v().lfFont.lfFaceName), 31u);
}

// The leading comment and the unknown key FOREIGN stay where they were. CHANGE_SECOND, absent
// before, is added after the existing SYSTEM keys. The blank line and the FONT section stay byte
// for byte, with nothing written after them.
TEST_F(Settings, WriteIniFileKeepsForeignLinesAndFontSection) {
    const std::string font = "[FONT]\nLF_FACENAME=IPAGothic\nLF_HEIGHT=-30\n";
    Load("; hand-written\n[SYSTEM]\nFOREIGN=1\nEFFECT=1\n\n" + font);
    v().nChangeSecond = 10;
    WriteIniFile();
    std::string text = ReadFile(place.ini());
    EXPECT_EQ(text.substr(0, 16), "; hand-written\n[");
    EXPECT_NE(text.find("FOREIGN=1\nEFFECT=1\nCHANGE_SECOND=10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\n" + font), std::string::npos) << text;
    EXPECT_EQ(text.size() - text.find("[FONT]"), font.size());
}

// A new file lists the 17 SYSTEM keys in table order, with the key spelled DRAW_POSTION as
// written. The old folder is set equal to the new one so that position 4 is kept; the next test
// shows a changed folder resets the position.
TEST_F(Settings, WriteIniFileListsThe17KeysInOrderInANewFile) {
    InitVInfo();
    ReadIniFile();
    std::strcpy(v().szPictureFolder, "/pics");
    std::strcpy(v().szOldPictureFolder, "/pics");
    v().nPicturePos = 4;
    WriteIniFile();
    EXPECT_EQ(ReadFile(place.ini()),
              "[SYSTEM]\nCHANGE_SECOND=5\nPRINT_FILENAME=1\nPICTURE_FOLDER=/pics\n"
              "PICTURE_LOWER_FOLDER=0\nAFTER_IMAGE=0\nDRAW_POSTION=0\nDRAW_SPEED=2\n"
              "POSE_SECOND=2\nDISPLAY_ORDER=1\nREAD_FILE_POS=4\nDISPLAY_FILE_KIND=3\n"
              "MAX_SEARCH_FILE_NUM=200\nEFFECT=0\nSOUND_MEDIA=0\nSOUND_ORDER=0\n"
              "SOUND_FOLDER=\nSOUND_LOWER_FOLDER=0\n");
}

// The folders are compared without regard to case, so "/photos/trip" keeps position 7. A different
// folder makes the write store -1, and the next read gives -1.
TEST_F(Settings, ChangedPictureFolderResetsThePosition) {
    struct Case {
        const char* newFolder;
        int saved;
    } cases[] = {
        {"/Photos/Trip", 7}, {"/photos/trip", 7}, {"/Photos/Other", -1}, {"/Fotos/Trip", -1}};
    for (const Case& c : cases) {
        Load("[SYSTEM]\nPICTURE_FOLDER=/Photos/Trip\nREAD_FILE_POS=7\n");
        std::strcpy(v().szPictureFolder, c.newFolder);
        WriteIniFile();
        ReleaseVInfo();
        InitVInfo();
        ReadIniFile();
        EXPECT_EQ(v().nPicturePos, c.saved) << c.newFolder;
        ReleaseVInfo();
    }
}

// WriteReadFilePos replaces only the READ_FILE_POS value, keeping the order of the other keys and
// the FONT section.
TEST_F(Settings, WriteReadFilePosWritesOneKeyAndNothingInTheSmallPreview) {
    const std::string before = "[SYSTEM]\nREAD_FILE_POS=2\nEFFECT=1\n[FONT]\nLF_FACENAME=X\n";
    Load(before);
    v().nPicturePos = 3;
    WriteReadFilePos();
    EXPECT_EQ(ReadFile(place.ini()),
              "[SYSTEM]\nREAD_FILE_POS=3\nEFFECT=1\n[FONT]\nLF_FACENAME=X\n");

    WriteFile(place.ini(), before);
    // In preview mode with a 152 by 112 screen, the position write leaves the file exactly as it
    // was.
    v().nRunMode = MODE_PREVIEW;
    v().nScrnWidth = 152;
    v().nScrnHeight = 112;
    v().nPicturePos = 9;
    WriteReadFilePos();
    EXPECT_EQ(ReadFile(place.ini()), before);
}

// The CP932 bytes must differ from the UTF-8 text, or the test would prove nothing. Reading turns
// the values into UTF-8. The first write, even the single-key position write, rewrites the whole
// file in UTF-8, keeping the comment and CR LF. Reading that file again gives the same values, so
// both encodings are accepted.
TEST_F(Settings, ShiftJisFileReadsAndTurnsIntoUtf8OnTheFirstWrite) {
    const std::string utf8 =
        "; 設定\r\n[SYSTEM]\r\nPICTURE_FOLDER=/home/写真/旅行\r\nREAD_FILE_POS=3\r\n"
        "[FONT]\r\nLF_FACENAME=ＭＳ 明朝\r\n";
    WriteFile(place.ini(), ToCp932(utf8));
    ASSERT_NE(ReadFile(place.ini()), utf8);
    InitVInfo();
    ReadIniFile();
    EXPECT_STREQ(v().szPictureFolder, "/home/写真/旅行");
    EXPECT_STREQ(v().lfFont.lfFaceName, "ＭＳ 明朝");
    WriteReadFilePos();
    EXPECT_EQ(ReadFile(place.ini()),
              "; 設定\r\n[SYSTEM]\r\nPICTURE_FOLDER=/home/写真/旅行\r\nREAD_FILE_POS=3\r\n"
              "[FONT]\r\nLF_FACENAME=ＭＳ 明朝\r\n");
    ReleaseVInfo();
    InitVInfo();
    ReadIniFile();
    EXPECT_STREQ(v().szPictureFolder, "/home/写真/旅行");
    EXPECT_STREQ(v().lfFont.lfFaceName, "ＭＳ 明朝");
}

// The three-byte byte order mark is skipped when the first section header is matched. The write
// keeps the mark, and searching from offset 4 proves [SYSTEM] was not written a second time.
TEST_F(Settings, ByteOrderMarkBeforeTheFirstSectionIsSkippedAndKept) {
    Load("\xEF\xBB\xBF[SYSTEM]\r\nCHANGE_SECOND=10\r\nPICTURE_FOLDER=/home/u/写真\r\n");
    EXPECT_EQ(v().nChangeSecond, 10);
    EXPECT_STREQ(v().szPictureFolder, "/home/u/写真");
    WriteIniFile();
    std::string text = ReadFile(place.ini());
    EXPECT_EQ(text.substr(0, 13), "\xEF\xBB\xBF[SYSTEM]\r\n");
    EXPECT_EQ(text.find("[SYSTEM]", 4), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nCHANGE_SECOND=10\r\nPICTURE_FOLDER=/home/u/写真\r\n"),
              std::string::npos)
        << text;
}

// With the file made read-only, none of the three writers changes its content.
TEST_F(Settings, ReadOnlyIniIsNotReplaced) {
    Load("[SYSTEM]\nREAD_FILE_POS=2\n");
    chmod(place.ini().c_str(), 0444);
    v().nPicturePos = 5;
    WriteReadFilePos();
    WriteIniFile();
    WriteDisplaySettings();
    EXPECT_EQ(ReadFile(place.ini()), "[SYSTEM]\nREAD_FILE_POS=2\n");
}

// The INI is the executable's path with its extension replaced by ".ini". The test setup's
// executable gives vellora-dx.ini; overriding it to show.scr gives show.ini.
TEST_F(Settings, IniSitsBesideTheExecutableNamedAfterIt) {
    char szIni[MAX_PATH_BUFFER];
    GetIniFileName(szIni, sizeof szIni);
    EXPECT_EQ(std::string(szIni), dir / "vellora-dx.ini");
    vxtest::TempDir other;
    platform::system::OverrideExecutablePath(other / "show.scr");
    GetIniFileName(szIni, sizeof szIni);
    EXPECT_EQ(std::string(szIni), other / "show.ini");
}

using vxtest::ScopedEnv;

// An installed copy keeps its INI in the user's configuration folder, named after the
// executable, even where it could write beside itself (as root can in /usr/bin).
TEST_F(Settings, InstalledCopyKeepsItsIniInTheUserConfigFolder) {
    vxtest::TempDir home;
    ScopedEnv homeVariable("HOME", home.path().c_str());
    ScopedEnv configVariable("XDG_CONFIG_HOME", nullptr);
    const std::string config = home / "config";
    struct Case {
        const char* program;
        const char* xdgConfigHome;  // nullptr: not set
        std::string ini;
    };
    const Case cases[] = {
        {"vellora-dx", config.c_str(), config + "/vellora-dx/vellora-dx.ini"},
        {"show", nullptr, home / ".config/vellora-dx/show.ini"},
        {"vellora-dx", "relative/config", home / ".config/vellora-dx/vellora-dx.ini"},
    };
    // VX_INSTALLED_BINDIRS is a colon-separated list of folders; each one is tried with every
    // case.
    std::istringstream installedFolders(VX_INSTALLED_BINDIRS);
    std::string bindir;
    while (std::getline(installedFolders, bindir, ':')) {
        for (const Case& c : cases) {
            SCOPED_TRACE(bindir + "/" + c.program);
            configVariable.Set(c.xdgConfigHome);
            platform::system::OverrideExecutablePath(bindir + "/" + c.program);
            char szIni[MAX_PATH_BUFFER];
            GetIniFileName(szIni, sizeof szIni);
            EXPECT_EQ(std::string(szIni), c.ini);
            // A show's run that has no position to write leaves no folder behind; the first
            // write makes it, private to the user.
            const std::string folder = c.ini.substr(0, c.ini.rfind('/'));
            // Reading and flushing with no position to write must not create the folder. Only
            // WriteIniFile, which returns 1, makes it, with mode 0700.
            ReadIniFile();
            FlushReadFilePos();
            struct stat st;
            EXPECT_NE(stat(folder.c_str(), &st), 0) << folder;
            EXPECT_EQ(WriteIniFile(), 1);
            ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
            EXPECT_EQ(st.st_mode & 07777, 0700U);
            EXPECT_TRUE(vxtest::FileExists(c.ini));
            ReleaseVInfo();  // the caption font each read makes
            InitVInfo();
            // Both possible config roots are removed, so the next case again starts with no
            // folder.
            std::filesystem::remove_all(home / ".config");
            std::filesystem::remove_all(config);
        }
    }
}

// The sample INI that is installed for users lists every SYSTEM and DISPLAY key with its
// default value.
TEST_F(Settings, SampleIniListsEveryKeyAtItsDefault) {
    // A text key's line is "KEY=" followed by a newline, meaning an empty value. An integer key's
    // line carries its default.
    const std::string sample = ReadFile(VX_SOURCE_DIR "/docs/vellora-dx.ini.sample");
    for (const SystemSetting& setting : kSystemSettings) {
        std::string line = std::string("\n") + setting.key + "=";
        if (setting.textField == nullptr) line += std::to_string(setting.defaultValue);
        EXPECT_NE(sample.find(line + "\n"), std::string::npos) << setting.key;
    }
    // DISPLAY keys are searched only from the section header on, so a same-named line elsewhere in
    // the sample does not count.
    const size_t display = sample.find("\n[DISPLAY]\n");
    ASSERT_NE(display, std::string::npos);
    for (const DisplaySetting& setting : kDisplaySettings) {
        std::string line =
            std::string("\n") + setting.key + "=" + std::to_string(setting.defaultValue) + "\n";
        EXPECT_NE(sample.find(line, display), std::string::npos) << setting.key;
    }
    // Read as a settings file, it gives the defaults: the sample changes nothing when copied.
    WriteFile(place.ini(), sample);
    // Read as a settings file, the sample must give every default. The face stays the built-in
    // one, as with an empty or absent LF_FACENAME.
    ReadIniFile();
    for (int key = 0; key < kSystemSettingCount; ++key) {
        const SystemSetting& setting = kSystemSettings[key];
        if (setting.textField == nullptr) {
            EXPECT_EQ(IntSetting(SystemKey(key)), setting.defaultValue) << setting.key;
        } else {
            EXPECT_STREQ(TextSetting(SystemKey(key)), "") << setting.key;
        }
    }
    for (const DisplaySetting& setting : kDisplaySettings)
        EXPECT_EQ(v().*setting.field, setting.defaultValue) << setting.key;
    EXPECT_STREQ(v().lfFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(v().lfFont.lfItalic, 1);
    EXPECT_EQ(v().cfFont.rgbColors, 0xFFFFFFu);
}

}  // namespace
