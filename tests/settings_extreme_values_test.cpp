// Hand-edited settings of any value: each SYSTEM, DISPLAY and FONT key at the edges of the int
// range, beyond it and as text goes through reading, the show's first turns and the settings
// dialog's OK without undefined behaviour (the sanitizer build runs these), keeping the meaning of
// the value it reads as.
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "app/vellora.h"
#include "dialogs/config_dialog.h"
#include "display/slideshow.h"
#include "display_fixture.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/mci.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "support/dialog_driver.h"

namespace {

namespace mci = platform::mci;

struct Extreme {
    const char* name;
    const char* text;
    int reads;  // what an integer key reads as
};

const Extreme kExtremes[] = {
    {"INT_MIN", "-2147483648", INT_MIN},
    {"minus one", "-1", -1},
    {"zero", "0", 0},
    {"INT_MAX", "2147483647", INT_MAX},
    {"above the int range", "99999999999999999999", INT_MAX},
    {"below the int range", "-99999999999999999999", INT_MIN},
    {"text", "abc", 0},
};

const char* const kFontKeys[] = {
    "LF_FACENAME",       "LF_CHARSET", "LF_CLIPPRECISION", "LF_ESCAPEMENT",
    "LF_HEIGHT",         "LF_ITALIC",  "LF_ORIENTATION",   "LF_OUTPRECISION",
    "LF_PITCHANDFAMILY", "LF_QUALITY", "LF_STRIKEOUT",     "LF_UNDERLINE",
    "LF_WEIGHT",         "LF_WIDTH",   "VERTICAL_MARGIN",  "LF_RGBCOLORS",
};

// The value an integer SYSTEM key holds after reading: its two checks, else as read.
int SystemReads(SystemKey key, int read) {
    if (key == SYS_DRAW_SPEED) return read < 0 || read > 4 ? 2 : read;
    if (key == SYS_READ_FILE_POS) return read < -1 ? -1 : read;
    return read;
}

class ExtremeValues : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        mci::InstallRecorder(&rec);
        platform::clock::InstallManualClock(&clock);
        clock.now = 1000;
        Write("pictures/a.bmp", vxtest::SolidBmp(64, 48, {255, 0, 0}));
        Write("pictures/b.bmp", vxtest::SolidBmp(48, 64, {0, 0, 255}));
    }
    void TearDown() override {
        platform::clock::InstallManualClock(nullptr);
        mci::InstallRecorder(nullptr);
        ResetScreenSaverStep();
        DisplayTest::TearDown();
    }

    // A show worth running: two pictures, captions on, a face so the FONT keys are read; then
    // the one key at its extreme value.
    void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
        std::map<std::string, std::map<std::string, std::string>> ini = {
            {"SYSTEM",
             {{"PICTURE_FOLDER", dir / "pictures"},
              {"DISPLAY_FILE_KIND", "6"},
              {"DISPLAY_ORDER", "1"},
              {"PRINT_FILENAME", "1"},
              {"READ_FILE_POS", "-1"}}},
            {"FONT", {{"LF_FACENAME", "IPAGothic"}}},
        };
        ini[section][key] = value;
        std::string text;
        for (const auto& [name, keys] : ini) {
            text += "[" + name + "]\n";
            for (const auto& [k, v] : keys) text += k + "=" + v + "\n";
        }
        vxtest::WriteFile(place.ini(), text);
    }

    // Reading as the show starts: the record anew, the file, the picture list.
    void Read() {
        lpVInfo->hBlackBrush = nullptr;  // the fixture's, which a fresh record would free
        InitVInfo();
        lpVInfo->hWnd = hWnd;
        ReadIniFile();
        lpVInfo->hBlackBrush = brush;
        InitVellora();
    }

    // The show's first turns, an hour of the manual clock apart, so holds of any length end.
    void RunShow() {
        ResetScreenSaverStep();
        ASSERT_EQ(DDInitFullScreen(hWnd), 1);
        for (int turn = 0; turn < 6; ++turn) {
            ScreenSaverStep(hWnd);
            clock.now += 3600u * 1000u;
        }
        CloseMCI();
        DDReleaseFullScreen(hWnd);
    }

    // The lists and the font go; the fixture's brush stays.
    void Release() {
        lpVInfo->hBlackBrush = nullptr;
        ReleaseVInfo();
        lpVInfo->hBlackBrush = brush;
    }

    mci::Recorder rec;
    platform::clock::ManualClock clock;
    vxtest::IniPlace place{dir.path()};
    platform::gdi::Object* brush = nullptr;
};

TEST_F(ExtremeValues, EverySystemKeyReadsAndShows) {
    brush = lpVInfo->hBlackBrush;
    for (int k = 0; k < kSystemSettingCount; ++k) {
        const auto key = static_cast<SystemKey>(k);
        const SystemSetting& setting = kSystemSettings[key];
        for (const Extreme& extreme : kExtremes) {
            SCOPED_TRACE(std::string(setting.key) + " = " + extreme.name);
            WriteIni("SYSTEM", setting.key, extreme.text);
            Read();
            if (setting.intField != nullptr) {
                EXPECT_EQ(IntSetting(key), SystemReads(key, extreme.reads));
            } else {
                EXPECT_STREQ(TextSetting(key), extreme.text);
            }
            EXPECT_EQ(lpVInfo->nFramePeriod, DrawSpeedPeriod[lpVInfo->nDrawSpeed]);
            const int count = lpVInfo->nPictureCount;
            const int read = lpVInfo->nPicturePos;
            RunShow();
            if (key == SYS_READ_FILE_POS) {
                // Two pictures: the first change moves past the stored position, and from one
                // past the list (INT_MAX too) starts again at 0. Six turns make three changes,
                // the third back on the first change's picture.
                ASSERT_EQ(count, 2);
                const int first = read == 0 ? 1 : 0;
                EXPECT_EQ(platform::profile::GetInt("SYSTEM", "READ_FILE_POS", -99, place.ini()),
                          first);
            }
            Release();
        }
    }
}

// The DISPLAY switches: 0 and 1 read as they are; every other value reads as the default.
TEST_F(ExtremeValues, EveryDisplayKeyReadsAndShows) {
    brush = lpVInfo->hBlackBrush;
    for (const DisplaySetting& setting : kDisplaySettings) {
        for (const Extreme& extreme : kExtremes) {
            SCOPED_TRACE(std::string(setting.key) + " = " + extreme.name);
            WriteIni("DISPLAY", setting.key, extreme.text);
            Read();
            const std::string text = extreme.text;
            EXPECT_EQ(lpVInfo->*setting.field, text == "0"   ? 0
                                               : text == "1" ? 1
                                                             : setting.defaultValue);
            RunShow();
            Release();
        }
    }
}

TEST_F(ExtremeValues, EveryFontKeyReadsAndDrawsTheCaption) {
    brush = lpVInfo->hBlackBrush;
    for (const char* key : kFontKeys) {
        for (const Extreme& extreme : kExtremes) {
            SCOPED_TRACE(std::string(key) + " = " + extreme.name);
            WriteIni("FONT", key, extreme.text);
            Read();
            if (std::string(key) == "LF_HEIGHT") {
                // Clamped to the range the font code can size; the sign rule stays.
                int expected = std::clamp(extreme.reads, -platform::gdi::kMaxFontHeight,
                                          platform::gdi::kMaxFontHeight);
                EXPECT_EQ(lpVInfo->lfFont.lfHeight, expected);
            }
            ASSERT_NE(lpVInfo->hFont, nullptr);
            RunShow();
            Release();
        }
    }
}

// The dialog opens on a file whose every key holds the value and saves all 17 keys on OK, and
// the two switches as 0 or 1; a count beyond the int range still means "no limit".
TEST(ExtremeValuesDialog, OkSavesEveryKey) {
    vxtest::EnsureQt();
    for (const Extreme& extreme : kExtremes) {
        SCOPED_TRACE(extreme.name);
        vxtest::TempDir dir;
        vxtest::IniPlace place(dir.path());
        std::string text = "[SYSTEM]\n";
        for (const SystemSetting& setting : kSystemSettings)
            text += std::string(setting.key) + "=" + extreme.text + "\n";
        text += "[FONT]\nLF_FACENAME=IPAGothic\n";
        for (const char* key : kFontKeys)
            if (std::string(key) != "LF_FACENAME")
                text += std::string(key) + "=" + extreme.text + "\n";
        text += "[DISPLAY]\n";
        for (const DisplaySetting& setting : kDisplaySettings)
            text += std::string(setting.key) + "=" + extreme.text + "\n";
        vxtest::WriteFile(place.ini(), text);

        vxtest::ModalScript script;
        script.Then("ConfigDialog", [](QWidget* dialog) {
            vxtest::Click(vxtest::Named<QPushButton>(dialog, vxtest::Ctl(platform::dialog::IDOK)));
        });
        script.Run([] { ShowConfigDialog(nullptr); });
        ASSERT_TRUE(script.Finished());

        const std::string saved = vxtest::ReadFile(place.ini());
        for (const SystemSetting& setting : kSystemSettings) {
            const std::string line = std::string("\n") + setting.key + "=";
            size_t at = saved.find(line);
            ASSERT_NE(at, std::string::npos) << setting.key << " missing:\n" << saved;
            EXPECT_EQ(saved.find(line, at + 1), std::string::npos) << setting.key << " twice";
        }
        for (const DisplaySetting& setting : kDisplaySettings) {
            const std::string text = extreme.text;
            EXPECT_EQ(platform::profile::GetInt("DISPLAY", setting.key, -99, place.ini()),
                      text == "0"   ? 0
                      : text == "1" ? 1
                                    : setting.defaultValue)
                << setting.key;
        }
        int limit = platform::profile::GetInt("SYSTEM", "MAX_SEARCH_FILE_NUM", 0, place.ini());
        if (extreme.reads == INT_MAX) {
            EXPECT_EQ(limit, INT_MAX);
        }
    }
}

}  // namespace
