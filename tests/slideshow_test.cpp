// The slideshow step turn by turn on real surfaces: preparation, plain change, wipe, hold, skips
// of broken pictures and the idle screen, with the manual clock and the recorder behind the music.
#include "display/slideshow.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <regex>
#include <thread>

#include "display/caption.h"
#include "display/transition_kinds.h"
#include "display_fixture.h"
#include "host/frame_loop.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "settings/settings.h"
#include "support/music_fixtures.h"

namespace dd = platform::display;
namespace mci = platform::mci;

namespace {

const vxtest::Colour kRed{255, 0, 0};
const vxtest::Colour kGreen{0, 255, 0};
const vxtest::Colour kBlue{0, 0, 255};
const vxtest::Colour kBlack{};

// Channel tolerance of the RGB565 back surface against 8-bit colours.
constexpr int kTolerance = 10;

// A JPEG cut in the middle: what a copy interrupted by a full disk leaves.
std::string BrokenJpeg() {
    std::string bytes = vxtest::SolidJpeg(320, 240, kBlue);
    return bytes.substr(0, bytes.size() / 2);
}

}  // namespace

// The least time between two writes of the position to the settings file.
constexpr uint32_t kPositionGapMs = 1000;

// The turns an effect takes to bring in a picture of the width.
int TurnsToBringIn(int effect, int width) {
    return effect == EFFECT_WIPE ? width : effect == EFFECT_FADE ? kFadeTurns : 1;
}

// The effects, and the turns each takes to bring in a picture 320 columns wide.
struct EffectCase {
    const char* name;
    int effect;
    int turnsToComplete;
};
const EffectCase kEffectCases[] = {{"plain change", 0, 1}, {"wipe", 1, 320}, {"cross-fade", 2, 64}};

class SlideshowTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        mci::InstallRecorder(&rec);
        platform::messages::Clear();
        platform::clock::InstallManualClock(&clock);
        clock.now = 50000;
        ResetScreenSaverStep();
        SetReadFilePosSaving(1);
        iniPlace = std::make_unique<vxtest::IniPlace>(dir.path());
        lpVInfo->nPicturePos = -1;
        lpVInfo->nPrintFileName = 0;
        lpVInfo->nMaxSearchFileNum = 1000;
    }

    void TearDown() override {
        CloseMCI();
        ReleaseMusicList();
        lpVInfo->lpPictureList = nullptr;
        lpVInfo->nPictureCount = 0;
        DisplayTest::TearDown();
        iniPlace.reset();
        platform::clock::InstallManualClock(nullptr);
        mci::InstallRecorder(nullptr);
        ResetScreenSaverStep();
    }

    // The full-screen set-up without the slots: making them is the step's first work.
    void StartDisplay() { ASSERT_EQ(DDInitFullScreen(hWnd), 1); }

    // Starts the show over again on a fresh display: the step's state, the position, the hold.
    void Restart() {
        DDReleaseFullScreen(hWnd);
        ResetScreenSaverStep();
        lpVInfo->nPicturePos = -1;
        StartDisplay();
    }

    // Restart on the sharp wide frame of a screen of the size (854 x 480 logical pixels for
    // 1920 x 1080).
    void RestartOnScreen(int screenWidth, int screenHeight) {
        const platform::window::Frame frame =
            platform::window::FrameFor(screenWidth, screenHeight, {true, true});
        platform::window::SetFrame(hWnd, frame);
        lpVInfo->nScrnWidth = frame.width;
        lpVInfo->nScrnHeight = frame.height;
        Restart();
    }

    // The picture list of the show: files written into the temporary folder, in this order.
    void SetPictures(const std::vector<std::pair<std::string, std::string>>& files) {
        paths.clear();
        for (const auto& [name, bytes] : files) paths.push_back(Write(name, bytes));
        SetPicturePaths();
    }

    // A fresh show of a red picture of 320 x 240 and a blue one, with the effect and hold.
    void StartRedThenBlue(int effect, int changeSecond, int blueWidth = 320, int blueHeight = 240) {
        Restart();
        SetPictures({{"a.bmp", vxtest::SolidBmp(320, 240, kRed)},
                     {"b.bmp", vxtest::SolidBmp(blueWidth, blueHeight, kBlue)}});
        lpVInfo->nEffect = effect;
        lpVInfo->nChangeSecond = changeSecond;
    }

    void SetPicturePaths() {
        list.clear();
        for (std::string& path : paths) list.push_back(path.data());
        lpVInfo->lpPictureList = list.data();
        lpVInfo->nPictureCount = static_cast<int>(list.size());
    }

    // A music folder with one WAV file, so that a started show opens and plays it.
    void UseMusic() {
        vxtest::MakeDirs(dir / "music");
        vxtest::WriteToneWav(dir / "music/tone.wav");
        lpVInfo->nSoundMedia = 1;
        std::snprintf(lpVInfo->szSoundFolder, sizeof lpVInfo->szSoundFolder, "%s",
                      (dir / "music").c_str());
    }

    // The music list the show built, freed through the record's own release.
    void ReleaseMusicList() {
        char** lpPictures = lpVInfo->lpPictureList;
        int nPictures = lpVInfo->nPictureCount;
        platform::gdi::Object* hBrush = lpVInfo->hBlackBrush;
        lpVInfo->lpPictureList = nullptr;
        lpVInfo->nPictureCount = 0;
        lpVInfo->hBlackBrush = nullptr;
        ReleaseVInfo();
        lpVInfo->lpPictureList = lpPictures;
        lpVInfo->nPictureCount = nPictures;
        lpVInfo->hBlackBrush = hBrush;
    }

    // How many pieces the music device was asked to play.
    int Plays() const {
        int count = 0;
        for (const std::string& command : rec.commands) count += command.rfind("play ", 0) == 0;
        return count;
    }

    // READ_FILE_POS as the INI file holds it, or -99 when it was never written. Read from the
    // file's text so that another thread may look while the step runs.
    int IniPos() const {
        if (!vxtest::FileExists(iniPlace->ini())) return -99;
        std::smatch match;
        std::string text = vxtest::ReadFile(iniPlace->ini());
        if (!std::regex_search(text, match, std::regex("READ_FILE_POS=(-?[0-9]+)"))) return -99;
        return std::stoi(match[1]);
    }

    void Turn() { ScreenSaverStep(hWnd); }

    // 1 while a finished picture is held; 1 while a change brings one in over several turns.
    static int Waiting() { return ScreenSaverPhase() == StepPhase::kHolding ? 1 : 0; }
    static int Changing() { return ScreenSaverPhase() == StepPhase::kChanging ? 1 : 0; }

    // Turns until the picture is complete (held), at most `limit`; how many it took.
    int TurnsUntilHeld(int limit) {
        for (int n = 1; n <= limit; ++n) {
            Turn();
            if (Waiting() == 1) return n;
        }
        return -1;
    }

    // Copies DDBack as it is now, for "nothing changed" checks.
    QImage Back() const { return DDBack->image.copy(); }

    mci::Recorder rec;
    platform::clock::ManualClock clock;
    std::unique_ptr<vxtest::IniPlace> iniPlace;
    std::vector<std::string> paths;
    std::vector<char*> list;
};

TEST_F(SlideshowTest, PreparationIsRetriedUntilTheSlotsCanBeMade) {
    StartDisplay();
    UseMusic();
    SetPictures({{"a.bmp", vxtest::SolidBmp(320, 240, kRed)}});
    lpVInfo->nEffect = 0;
    // A window not yet given its size (as a pane before the control panel lays it out) has no
    // room for the slots.
    platform::window::SetClientSize(hWnd, 0, 0);
    for (int i = 0; i < 3; ++i) {
        Turn();
        EXPECT_EQ(lpPictureSlot, nullptr);
        EXPECT_EQ(nPictureSlotCount, 0);
        EXPECT_EQ(Plays(), 0) << "music waits for the preparation";
        EXPECT_EQ(lpVInfo->nPicturePos, -1);
        EXPECT_EQ(IniPos(), -99);
    }

    DDBack->image.fill(Qt::white);  // the retry clears the back surface again
    platform::window::SetClientSize(hWnd, 640, 480);
    Turn();
    ASSERT_NE(lpPictureSlot, nullptr);
    EXPECT_EQ(nPictureSlotCount, 2);
    EXPECT_EQ(Plays(), 1);
    // The same turn goes on to the first picture.
    EXPECT_EQ(lpVInfo->nPicturePos, 0);
    EXPECT_EQ(Waiting(), 1);
    EXPECT_EQ(
        vxtest::CompareSolidPlacement(DDBack, 160, 120, 320, 240, kRed, kTolerance, "prepared"),
        "");

    lpVInfo->nChangeSecond = 0;
    for (int i = 0; i < 6; ++i) Turn();
    EXPECT_EQ(Plays(), 1) << "the music is started once";
}

TEST_F(SlideshowTest, EachEffectBringsThePictureInAndHoldsItFromItsCompletion) {
    for (const EffectCase& c : kEffectCases) {
        SCOPED_TRACE(c.name);
        StartRedThenBlue(c.effect, 5);
        for (int n = 1; n <= c.turnsToComplete; ++n) {
            clock.Advance(16);
            Turn();
            bool last = n == c.turnsToComplete;
            ASSERT_EQ(Waiting(), last ? 1 : 0) << "turn " << n;
            ASSERT_EQ(Changing(), last || c.effect == 0 ? 0 : 1) << "turn " << n;
        }
        EXPECT_EQ(ScreenSaverShowTick(), clock.now) << "the hold counts from the completing turn";
        EXPECT_EQ(lpVInfo->nPicturePos, 0);
        EXPECT_EQ(IniPos(), 0);
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 160, 120, 320, 240, kRed, kTolerance,
                                                std::string("held-") + c.name),
                  "");
        QImage held = Back();
        clock.Advance(4999);
        Turn();
        EXPECT_EQ(Waiting(), 1);
        EXPECT_TRUE(Back() == held);
    }
}

TEST_F(SlideshowTest, WipeCopiesOneColumnPerTurnFromTheLoadTurn) {
    StartDisplay();
    SetPictures({{"a.bmp", vxtest::SolidBmp(320, 240, kRed)}});
    lpVInfo->nEffect = 1;
    lpVInfo->nChangeSecond = 60;
    const int checkpoints[] = {1, 2, 160, 319, 320};
    int turn = 0;
    for (int columns : checkpoints) {
        while (turn < columns) {
            Turn();
            ++turn;
        }
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 160, 120, columns, 240, kRed, kTolerance,
                                                "wipe-" + std::to_string(columns)),
                  "")
            << "after turn " << turn;
    }
    EXPECT_EQ(Waiting(), 1);
    EXPECT_EQ(lpVInfo->rcPicture.width, 320);
}

// Each frame of the wipe copies slot 1 over the whole back surface, so the caption is drawn
// again on every turn.
TEST_F(SlideshowTest, CaptionIsRedrawnOverEachFrameOfTheWipe) {
    StartDisplay();
    SetPictures({{"a.bmp", vxtest::SolidBmp(640, 480, kGreen)}});
    platform::gdi::LogFont logFont{};
    logFont.lfHeight = -20;
    std::strcpy(logFont.lfFaceName, "ＭＳ ゴシック");
    lpVInfo->hFont = platform::gdi::CreateFontIndirect(logFont);
    lpVInfo->cfFont.rgbColors = platform::gdi::Rgb(255, 0, 0);
    lpVInfo->nPrintFileName = 1;
    lpVInfo->nEffect = 1;
    auto redInCaption = [&] {
        int count = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 320; ++x) {
                QRgb p = DDBack->image.pixel(x, y);
                count += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        }
        return count;
    };
    for (int turn = 1; turn <= 400; ++turn) {
        Turn();
        if (turn <= 3 || turn % 100 == 0) {
            EXPECT_GT(redInCaption(), 30) << "turn " << turn;
        }
    }
}

// Surfaces lost in the middle of a wipe are restored on that turn; slot 0 comes back from its
// file and the wipe goes on from its column, while the columns slot 1 held are gone.
TEST_F(SlideshowTest, WipeGoesOnAfterItsSurfacesAreLost) {
    StartDisplay();
    SetPictures({{"a.bmp", vxtest::SolidBmp(320, 240, kRed)}});
    lpVInfo->nEffect = 1;
    lpVInfo->nChangeSecond = 60;
    for (int i = 0; i < 100; ++i) Turn();
    dd::MarkAllLost(DDObject);
    Turn();  // column 100 meets the loss
    EXPECT_FALSE(dd::IsLost(DDBack));
    EXPECT_FALSE(dd::IsLost(lpPictureSlot[0].lpSurface));
    EXPECT_FALSE(dd::IsLost(lpPictureSlot[1].lpSurface));
    EXPECT_EQ(Changing(), 1);
    EXPECT_EQ(TurnsUntilHeld(400), 320 - 101);
    EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 160 + 101, 120, 320 - 101, 240, kRed,
                                            kTolerance, "wipe-lost"),
              "");
}

// The wipe works on slot 1, which keeps the previous picture wherever the new one does not
// reach; the plain change starts from a cleared back surface.
TEST_F(SlideshowTest, WhatAPictureLeavesOfTheOneBefore) {
    struct Case {
        const char* name;
        int effect;
        int width, height;   // the second picture
        vxtest::Box placed;  // where it lands
        vxtest::Colour around;
    };
    const Case cases[] = {
        {"wipe, narrower", 1, 320, 240, {160, 120, 320, 240, kBlue}, kGreen},
        {"plain, narrower", 0, 320, 240, {160, 120, 320, 240, kBlue}, kBlack},
        {"wipe, letter-boxed", 1, 640, 240, {0, 120, 640, 240, kBlue}, kGreen},
        {"plain, letter-boxed", 0, 640, 240, {0, 120, 640, 240, kBlue}, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetPictures({{"1.bmp", vxtest::SolidBmp(640, 480, kGreen)},
                     {"2.bmp", vxtest::SolidBmp(c.width, c.height, kBlue)}});
        lpVInfo->nEffect = c.effect;
        lpVInfo->nChangeSecond = 0;
        ASSERT_EQ(TurnsUntilHeld(700), c.effect == 1 ? 640 : 1);
        Turn();  // leaves the hold
        ASSERT_EQ(Waiting(), 0);
        ASSERT_EQ(TurnsUntilHeld(700), c.effect == 1 ? c.width : 1);
        EXPECT_EQ(lpVInfo->nPicturePos, 1);
        EXPECT_EQ(vxtest::CompareLayout(DDBack, c.around, {c.placed}, kTolerance,
                                        std::string("over-") + c.name),
                  "");
    }
}

// The window's frame changes under the show (a daemon resized the window holding it): the
// surfaces are made again for the new frame and the picture on show is placed anew in it,
// without the music starting again. A held picture keeps its hold; a wipe under way ends with
// its picture whole, held from then; before the first turn that turn does it all. The next
// change then comes in whole in the new frame, a wipe from its first column.
TEST_F(SlideshowTest, ThePictureOnShowIsPlacedAnewWhenTheFrameChanges) {
    struct Case {
        const char* name;
        int effect;
        int turns;  // before the frame changes
    };
    const Case cases[] = {
        {"held after a plain change", 0, 1},
        {"in the middle of a wipe", 1, 100},
        {"in the middle of a fade", 2, 30},
        {"before the first turn", 1, 0},
    };
    namespace window = platform::window;
    UseMusic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a show of its own, which makes its music list again.
        CloseMCI();
        ReleaseMusicList();
        window::SetFrame(hWnd, window::Frame{});
        lpVInfo->nScrnWidth = 640;
        lpVInfo->nScrnHeight = 480;
        StartRedThenBlue(c.effect, 60);
        for (int turn = 0; turn < c.turns; ++turn) Turn();
        const uint32_t dwHeldSince = ScreenSaverShowTick();
        const int nPlays = Plays();
        clock.now += 1000;
        // A window of 1920 x 1080: the wide frame of 854 x 480, 9/4 pixels a logical one.
        window::Frame frame = window::FrameFor(1920, 1080, {true, true});
        window::SetFrame(hWnd, frame);
        lpVInfo->nScrnWidth = frame.width;
        lpVInfo->nScrnHeight = frame.height;
        ASSERT_EQ(ScreenSaverFrameChanged(hWnd), 1);
        EXPECT_EQ(Plays(), nPlays);
        if (c.turns == 0) {
            EXPECT_EQ(lpPictureSlot, nullptr);
            ASSERT_EQ(TurnsUntilHeld(400), 320);
        }
        ASSERT_NE(lpPictureSlot, nullptr);
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ(dd::Width(lpPictureSlot[slot].lpSurface), 854) << "slot " << slot;
        ASSERT_EQ(dd::Width(DDBack), 854);
        const auto& rc = lpVInfo->rcPicture;
        EXPECT_EQ(QRect(rc.x, rc.y, rc.width, rc.height), QRect(267, 120, 320, 240));
        platform::Rect px = dd::DevicePixels(dd::RatioOf(DDBack), {267, 120, 587, 360});
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, px.left, px.top, px.right - px.left,
                                                px.bottom - px.top, kRed, kTolerance,
                                                std::string("resized-") + c.name),
                  "");
        EXPECT_EQ(Waiting(), 1);
        EXPECT_EQ(ScreenSaverShowTick(), c.turns == 1 ? dwHeldSince : clock.now);

        clock.now += 60000;
        Turn();  // leaves the hold
        EXPECT_EQ(TurnsUntilHeld(400), TurnsToBringIn(c.effect, 320));
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, px.left, px.top, px.right - px.left,
                                                px.bottom - px.top, kBlue, kTolerance,
                                                std::string("next-") + c.name),
                  "");
    }
}

TEST_F(SlideshowTest, BrokenPictureIsSkippedOnTheNextTurn) {
    const int effects[] = {0, 1};
    for (int effect : effects) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        Restart();
        SetPictures({{"a.bmp", vxtest::SolidBmp(640, 480, kRed)},
                     {"broken.jpg", BrokenJpeg()},
                     {"c.bmp", vxtest::SolidBmp(320, 240, kBlue)}});
        lpVInfo->nEffect = effect;
        lpVInfo->nChangeSecond = 0;
        ASSERT_GT(TurnsUntilHeld(700), 0);
        Turn();  // leaves the hold
        QImage before = Back();

        clock.Advance(kPositionGapMs);
        Turn();
        EXPECT_EQ(lpVInfo->nPicturePos, 1);
        EXPECT_EQ(IniPos(), 1) << "the skipped position is recorded too";
        EXPECT_EQ(Waiting(), 0);
        EXPECT_EQ(Changing(), 0);
        EXPECT_TRUE(Back() == before) << "nothing is drawn for a broken picture";

        clock.Advance(kPositionGapMs);
        Turn();
        EXPECT_EQ(lpVInfo->nPicturePos, 2);
        EXPECT_EQ(IniPos(), 2);
        if (effect == 0) {
            EXPECT_EQ(Waiting(), 1);
            EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 160, 120, 320, 240, kBlue, kTolerance,
                                                    "after-skip"),
                      "");
        } else {
            EXPECT_EQ(Changing(), 1);
            EXPECT_EQ(vxtest::CompareLayout(DDBack, kRed, {{160, 120, 1, 240, kBlue}}, kTolerance,
                                            "after-skip-wipe"),
                      "");
        }
    }
}

// A folder of files that are no pictures, shown with no hold: the show goes on at one change a
// turn, but the settings file is rewritten at most once a second, and the last position is
// written at the end.
TEST_F(SlideshowTest, PositionWritesComeAtMostOnceASecond) {
    StartDisplay();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 60; ++i) files.emplace_back("x" + std::to_string(i) + ".jpg", "");
    SetPictures(files);
    lpVInfo->nEffect = 0;
    lpVInfo->nChangeSecond = 0;
    auto inode = [&] {
        struct stat st {};
        return ::stat(iniPlace->ini().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const int kTurns = 200;  // 3.2 s at 16 ms a turn
    int writes = 0;
    ino_t seen = inode();
    for (int turn = 0; turn < kTurns; ++turn) {
        Turn();
        clock.Advance(16);
        if (inode() != seen) ++writes;
        seen = inode();
    }
    EXPECT_EQ(lpVInfo->nPicturePos, (kTurns - 1) % 60) << "one change a turn, as before";
    EXPECT_GE(writes, 3);
    EXPECT_LE(writes, 4);
    EXPECT_NE(IniPos(), lpVInfo->nPicturePos) << "the last turns' position is held back";
    FlushReadFilePos();
    EXPECT_EQ(IniPos(), lpVInfo->nPicturePos);
}

TEST_F(SlideshowTest, ListOfBrokenPicturesIsWalkedOnePerTurn) {
    StartDisplay();
    SetPictures({{"x.jpg", BrokenJpeg()}, {"y.gif", "GIF89a"}, {"z.bmp", "BM"}});
    lpVInfo->nEffect = 1;
    const int expected[] = {0, 1, 2, 0, 1};
    for (int pos : expected) {
        clock.Advance(kPositionGapMs);
        Turn();
        EXPECT_EQ(lpVInfo->nPicturePos, pos);
        EXPECT_EQ(IniPos(), pos);
        EXPECT_EQ(Changing(), 0);
    }
    EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "all-broken"), "");
}

TEST_F(SlideshowTest, HoldEndsOnTheTurnTheChangeTimeIsReached) {
    struct Case {
        const char* name;
        int changeSecond;
        uint32_t shownAt;              // tick at which the picture becomes complete
        std::vector<int32_t> holding;  // elapsed times (ms) at which the hold goes on
        int32_t ends;                  // elapsed time at which it ends
    };
    const Case cases[] = {
        {"two seconds", 2, 50000, {0, 1, 1999}, 2000},
        {"across the tick's wrap", 2, 0xFFFFFC18u, {999, 1000, 1999}, 2000},
        {"a tick before the stamp", 1, 50000, {-1, -100000}, 1000},
        {"zero seconds", 0, 50000, {}, 0},
        {"zero seconds, late turn", 0, 50000, {}, 700},
        {"negative seconds", -3, 50000, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRedThenBlue(0, c.changeSecond, 160, 120);
        clock.now = c.shownAt;
        Turn();
        ASSERT_EQ(Waiting(), 1);
        ASSERT_EQ(ScreenSaverShowTick(), c.shownAt);
        QImage shown = Back();
        for (int32_t elapsed : c.holding) {
            clock.now = c.shownAt + static_cast<uint32_t>(elapsed);
            Turn();
            EXPECT_EQ(Waiting(), 1) << "at " << elapsed << " ms";
        }
        clock.now = c.shownAt + static_cast<uint32_t>(c.ends);
        Turn();
        EXPECT_EQ(Waiting(), 0) << "at " << c.ends << " ms";
        EXPECT_EQ(lpVInfo->nPicturePos, 0) << "leaving the hold is the turn's only work";
        EXPECT_EQ(IniPos(), 0);
        EXPECT_TRUE(Back() == shown);
        Turn();  // same tick: the change itself
        EXPECT_EQ(lpVInfo->nPicturePos, 1);
        EXPECT_EQ(Waiting(), 1);
        EXPECT_EQ(
            vxtest::CompareSolidPlacement(DDBack, 240, 180, 160, 120, kBlue, kTolerance, "changed"),
            "");
    }
}

// The quiet time is the hold's own test solved for its end: a turn within it only finds the
// hold running, the turn at its end leaves the hold.
TEST_F(SlideshowTest, QuietTimeIsWhatIsLeftOfTheHold) {
    struct Case {
        const char* name;
        int changeSecond;
        uint32_t shownAt;  // tick at which the picture becomes complete
        int32_t elapsed;   // ms since then when the loop asks
        uint32_t quiet;
    };
    const Case cases[] = {
        {"just complete", 2, 50000, 0, 2000},
        {"a tick before the end", 2, 50000, 1999, 1},
        {"at the end", 2, 50000, 2000, 0},
        {"long past the end", 2, 50000, 90000, 0},
        {"across the tick's wrap", 2, 0xFFFFFC18u, 1500, 500},
        {"a tick before the stamp", 1, 50000, -1, 1001},
        {"zero seconds", 0, 50000, 0, 0},
        {"negative seconds", -3, 50000, 0, 0},
        {"longer than a signed tick reaches", INT_MAX, 50000, 5, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRedThenBlue(0, c.changeSecond, 160, 120);
        clock.now = c.shownAt;
        EXPECT_EQ(ScreenSaverQuietTime(), 0u) << "the first turn has work";
        Turn();
        ASSERT_EQ(Waiting(), 1);
        clock.now = c.shownAt + static_cast<uint32_t>(c.elapsed);
        EXPECT_EQ(ScreenSaverQuietTime(), c.quiet);
        Turn();
        EXPECT_EQ(Waiting(), c.quiet > 0 ? 1 : 0);
        EXPECT_EQ(lpVInfo->nPicturePos, 0);
    }
}

TEST_F(SlideshowTest, OutsideHoldsAndTheIdleDarkEveryTurnHasWorkUnlessNothingIsEverDrawn) {
    struct Case {
        const char* name;
        int pictures;
        bool loads;
        int effect;
        int turns;
        uint32_t msPerTurn;
        uint32_t quiet;
    };
    const Case cases[] = {
        {"wipe under way", 1, true, 1, 5, 16, 0},
        {"a picture that does not load", 1, false, 0, 1, 16, 0},
        {"fade under way", 1, true, 2, 5, 16, 0},
        {"effect of no known kind", 1, true, 3, 1, 16, STEP_QUIET_FOREVER},
        {"idle screen, dark", 0, true, 0, 2, 16, 3000 - 16},
        {"idle screen, fading", 0, true, 0, 5, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetPictures({{"a.bmp", c.loads ? vxtest::SolidBmp(320, 240, kRed) : "not a picture"}});
        lpVInfo->nPictureCount = c.pictures;
        lpVInfo->nEffect = c.effect;
        lpVInfo->nChangeSecond = 60;
        for (int i = 0; i < c.turns; ++i) {
            clock.Advance(c.msPerTurn);
            Turn();
        }
        EXPECT_EQ(Waiting(), 0);
        EXPECT_EQ(ScreenSaverQuietTime(), c.quiet);
    }
}

// The show's own loop calls: the hold is one wait from the picture's completion to the turn
// that ends it, while the change around it turns at the frame period's cadence.
TEST_F(SlideshowTest, FrameLoopWaitsOutEachHoldAndTurnsEveryPeriodOtherwise) {
    for (const EffectCase& c : kEffectCases) {
        SCOPED_TRACE(c.name);
        StartRedThenBlue(c.effect, 2);
        lpVInfo->nFramePeriod = 33;
        clock.waits.clear();
        struct Hold {
            uint32_t shownAt;
            uint32_t endedAt = 0;
        };
        std::vector<Hold> holds;
        std::vector<std::vector<uint32_t>> changeTurns(1);  // the ticks of each change's turns
        int turnsInHold = 0;
        FrameCalls calls = ShowFrameCalls(hWnd);
        calls.step = [&, step = calls.step] {
            int bWaitingBefore = Waiting();
            uint32_t dwTick = clock.now;
            step();
            if (bWaitingBefore == 1) {
                if (Waiting() == 1) ++turnsInHold;
                if (Waiting() == 0) holds.back().endedAt = dwTick;
                if (holds.size() == 2) platform::messages::PostQuit(0);
                changeTurns.emplace_back();
                return;
            }
            changeTurns.back().push_back(dwTick);
            if (Waiting() == 1) holds.push_back({ScreenSaverShowTick()});
        };
        RunFrameLoop(calls);

        EXPECT_EQ(turnsInHold, 0) << "only the end turn steps during a hold";
        ASSERT_EQ(holds.size(), 2u);
        for (const Hold& hold : holds) EXPECT_EQ(hold.endedAt - hold.shownAt, 2000u);
        EXPECT_EQ(clock.waits.size(), 2u);
        // Each change: its turns two a period (one sleeps, the next counts that sleep), the
        // second change starting on the end turn's tick.
        ASSERT_EQ(changeTurns.size(), 3u);
        EXPECT_EQ(changeTurns[1].front(), holds[0].endedAt);
        for (size_t i = 0; i < 2; ++i) {
            const std::vector<uint32_t>& turns = changeTurns[i];
            ASSERT_EQ(turns.size(), static_cast<size_t>(c.turnsToComplete)) << "change " << i;
            for (size_t k = 0; k < turns.size(); ++k)
                ASSERT_EQ(turns[k] - turns[0], 33 * ((k + 1) / 2))
                    << "change " << i << " turn " << k;
        }
        EXPECT_EQ(lpVInfo->nPicturePos, 1);
    }
}

TEST_F(SlideshowTest, UnknownEffectShowsNothingWhileTheMusicPlays) {
    UseMusic();
    for (int effect : {3, -1, 255}) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        Restart();
        CloseMCI();
        ReleaseMusicList();
        rec.commands.clear();
        SetPictures({{"a.bmp", vxtest::SolidBmp(320, 240, kRed)}});
        lpVInfo->nEffect = effect;
        DDBack->image.fill(Qt::white);  // the first turn's preparation clears it
        for (int i = 0; i < 20; ++i) {
            clock.Advance(1000);
            Turn();
        }
        EXPECT_EQ(Plays(), 1);
        EXPECT_EQ(lpVInfo->nPicturePos, -1);
        EXPECT_EQ(IniPos(), -99);
        EXPECT_EQ(Waiting(), 0);
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "unknown-effect"), "");
    }
}

TEST_F(SlideshowTest, AdvanceWrapsToTheStartAndRecordsThePosition) {
    struct Case {
        int start;
        int count;
        int expected;
    };
    const Case cases[] = {
        {-1, 3, 0}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {57, 3, 0}, {-5, 3, 0}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " of " + std::to_string(c.count));
        lpVInfo->nPicturePos = c.start;
        lpVInfo->nPictureCount = c.count;
        clock.Advance(kPositionGapMs);
        AdvancePicturePos(lpVInfo);
        EXPECT_EQ(lpVInfo->nPicturePos, c.expected);
        EXPECT_EQ(IniPos(), c.expected);
    }
    lpVInfo->nPictureCount = 0;
}

// The position is in the INI file by the time the picture's file is opened: a FIFO in the list
// lets the test look at the INI file at that very moment.
TEST_F(SlideshowTest, PositionIsRecordedBeforeThePictureIsRead) {
    StartDisplay();
    SetPictures({{"a.bmp", vxtest::SolidBmp(32, 32, kRed)},
                 {"b.bmp", vxtest::SolidBmp(32, 32, kRed)},
                 {"c.jpg", "not a picture"}});
    lpVInfo->nPicturePos = 1;
    lpVInfo->nEffect = 0;
    // The open of c.jpg is held until this test has looked at the INI file: a permission
    // event makes the opener wait for the answer.
    int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY);
    if (watch < 0 ||
        fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, (dir / "c.jpg").c_str()) != 0) {
        if (watch >= 0) ::close(watch);
        GTEST_SKIP() << "no fanotify permission events here";
    }
    std::atomic<int> seenAtOpen{-100};
    std::thread reader([&] {
        fanotify_event_metadata event{};
        vxtest::WaitUntil([&] { return ::read(watch, &event, sizeof event) == sizeof event; });
        if (event.fd < 0) return;
        seenAtOpen = IniPos();
        fanotify_response answer{event.fd, FAN_ALLOW};
        EXPECT_EQ(::write(watch, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
        ::close(event.fd);
    });
    Turn();
    reader.join();
    ::close(watch);
    EXPECT_EQ(seenAtOpen.load(), 2);
    EXPECT_EQ(lpVInfo->nPicturePos, 2);
    EXPECT_EQ(Waiting(), 0) << "c.jpg is no picture";
}

TEST(IdleFade, GreyRisesToWhiteAndFallsBackOneLevelPerTurn) {
    int nColor = 0;
    int bIncFlag = 1;
    for (int turn = 0; turn < 512; ++turn) {
        // A triangle of period 510: 0..255 over 256 turns, then 254..1, then 0 again.
        int phase = turn % 510;
        int expected = phase <= 255 ? phase : 510 - phase;
        ASSERT_EQ(nColor, expected) << "turn " << turn;
        StepIdleColor(nColor, bIncFlag);
    }
}

// The window set-up draws in the screen's 32-bit format, so every grey level is exact.
TEST_F(SlideshowTest, IdleScreenIsBlackForThreeSecondsThenFadesTheText) {
    UseMusic();
    lpVInfo->nRunMode = MODE_PREVIEW;
    ASSERT_EQ(DDInitWindow(hWnd), 1);
    ASSERT_EQ(DDBack->image.depth(), 32);
    DDBack->image.fill(Qt::white);
    lpVInfo->nPictureCount = 0;
    const uint32_t start = clock.now;

    Turn();
    EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "idle-first"), "")
        << "cleared black";
    for (uint32_t at : {1000u, 2999u}) {
        clock.now = start + at;
        Turn();
        EXPECT_EQ(vxtest::CompareSolidPlacement(DDBack, 0, 0, 0, 0, {}, 0, "idle-dark"), "")
            << "at " << at;
    }

    // From 3000 ms on, one level per turn: 0, 1, ..., 255, 254, ...
    clock.now = start + 3000;
    auto brightest = [&] {
        int level = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                QRgb p = DDBack->image.pixel(x, y);
                EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))
                    << "grey at " << x << "," << y;
                level = std::max(level, qRed(p));
            }
        }
        return level;
    };
    Turn();
    EXPECT_EQ(brightest(), 0) << "the first level drawn is 0";
    for (int level = 1; level <= 255; ++level) {
        Turn();
        if (level % 50 == 1 || level == 255) {
            ASSERT_EQ(brightest(), level);
        }
    }

    // The pixels the glyphs cover whole (white with all their neighbours), and where the two
    // lines lie.
    auto white = [&](int x, int y) { return qRed(DDBack->image.pixel(x, y)) == 255; };
    std::vector<QPoint> inked;
    QRect ink;
    for (int y = 1; y < 479; ++y) {
        for (int x = 1; x < 639; ++x) {
            if (qRed(DDBack->image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
            bool whole = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) whole = whole && white(x + dx, y + dy);
            }
            if (whole) inked.emplace_back(x, y);
        }
    }
    ASSERT_GT(inked.size(), 200u);
    EXPECT_GE(ink.left(), 100);
    EXPECT_LT(ink.left(), 110);
    EXPECT_GE(ink.top(), 240 - 15);
    EXPECT_LE(ink.top(), 240);
    EXPECT_GT(ink.bottom(), 240 + 15 + 10);
    EXPECT_LE(ink.bottom(), 240 + 15 + 30);

    // The covered pixels follow the level down and up again, and the smoothed edges never keep
    // a brighter grey from an earlier turn.
    for (int turn = 256; turn < 512; ++turn) {
        Turn();
        int phase = turn % 510;
        int level = phase <= 255 ? phase : 510 - phase;
        for (const QPoint& p : inked) {
            ASSERT_EQ(qRed(DDBack->image.pixel(p)), level)
                << "turn " << turn << " at " << p.x() << "," << p.y();
        }
        ASSERT_LE(brightest(), level + 8) << "turn " << turn;
    }
    EXPECT_EQ(Plays(), 0) << "no music without pictures";
    EXPECT_TRUE(rec.commands.empty());
}

// The brightest grey of the device pixels in the rows (a grey's channels are equal: blue
// stands for all three).
int BrightestIn(const QImage& image, int top, int bottom) {
    int level = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) level = std::max(level, qBlue(line[x]));
    }
    return level;
}

// On a 1920 x 1080 screen (the sharp wide frame of 854 x 480 logical pixels) the idle lines keep
// their place in the 4:3 middle, and no pixel of them is ever brighter than the grey drawn now
// plus 8, through a whole cycle of the fade.
TEST_F(SlideshowTest, IdleTextInTheSharpWideFrameIsCentredAndNeverBrighterThanItsGrey) {
    RestartOnScreen(1920, 1080);
    lpVInfo->nPictureCount = 0;
    Turn();
    clock.now += 3000;
    const platform::Rect rcBand = dd::DevicePixels(dd::RatioOf(DDBack), {0, 220, 854, 290});
    int worst = -255;
    int worstTurn = -1;
    for (int turn = 0; turn < 520; ++turn) {
        Turn();
        int phase = turn % 510;
        int level = phase <= 255 ? phase : 510 - phase;
        int excess = BrightestIn(DDBack->image, rcBand.top, rcBand.bottom) - level;
        if (excess > worst) {
            worst = excess;
            worstTurn = turn;
        }
        if (turn != 255) continue;
        // At full white: the title begins at logical x 100 + (854 - 640) / 2 = 207.
        int left = DDBack->image.width();
        for (int y = rcBand.top; y < rcBand.bottom; ++y) {
            for (int x = 0; x < left; ++x) {
                if (qBlue(DDBack->image.pixel(x, y)) > 0) left = x;
            }
        }
        platform::Rect rcExpected = dd::DevicePixels(dd::RatioOf(DDBack), {207, 0, 217, 1});
        EXPECT_GE(left, rcExpected.left);
        EXPECT_LT(left, rcExpected.right);
    }
    EXPECT_LE(worst, 8) << "at turn " << worstTurn;
}

// The largest difference of a channel between the image and the rounded blend of two others.
int BlendError(const QImage& image, const QImage& under, const QImage& over, int weight) {
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(under.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            for (int shift : {0, 8, 16}) {
                int expected = (((a[x] >> shift) & 0xFF) * (256 - weight) +
                                ((b[x] >> shift) & 0xFF) * weight) /
                               256;
                worst = std::max(worst,
                                 std::abs(static_cast<int>((line[x] >> shift) & 0xFF) - expected));
            }
        }
    }
    return worst;
}

// The cross-fade on the sharp frame of a 1920 x 1080 screen: a photo of two colours, then a
// smaller one of two others. In the middle turn every pixel of the frame is the even blend of
// the two pictures as the slots hold them; on the last turn the new picture stands alone and
// its hold begins; the next fade starts from it.
TEST_F(SlideshowTest, TheCrossFadesMiddleTurnBlendsEveryPixelOfBothPictures) {
    RestartOnScreen(1920, 1080);
    SetPictures({{"a.jpg", vxtest::OrientedJpeg(640, 480, kRed, kGreen, 1)},
                 {"b.jpg", vxtest::OrientedJpeg(200, 300, kBlue, kRed, 1)}});
    lpVInfo->nEffect = EFFECT_FADE;
    lpVInfo->nChangeSecond = 0;
    ASSERT_EQ(TurnsUntilHeld(100), kFadeTurns);
    const QImage first = Back();
    Turn();  // leaves the hold
    for (int turn = 1; turn < kFadeTurns / 2; ++turn) Turn();
    ASSERT_EQ(Changing(), 1);
    Turn();
    const QImage old = lpPictureSlot[1].lpSurface->image;
    const QImage incoming = lpPictureSlot[0].lpSurface->image;
    EXPECT_TRUE(old == first) << "the fade starts from the picture on show";
    EXPECT_LE(BlendError(DDBack->image, old, incoming, 128), 2);
    for (int turn = kFadeTurns / 2 + 1; turn <= kFadeTurns; ++turn) Turn();
    EXPECT_EQ(Waiting(), 1);
    EXPECT_TRUE(Back() == incoming) << "the last turn shows the new picture alone";
    EXPECT_TRUE(lpPictureSlot[1].lpSurface->image == incoming) << "the next fade starts from it";
}

// With the caption on, a fade between two small pictures ends on exactly what a plain change
// draws: the new picture and its caption once, nothing left of the caption before it and no
// text grown bolder by being drawn over itself each turn.
TEST_F(SlideshowTest, AFadeWithItsCaptionEndsOnThePlainChangesFrame) {
    RestartOnScreen(1920, 1080);
    SetPictures({{"first.jpg", vxtest::OrientedJpeg(200, 150, kRed, kGreen, 1)},
                 {"x.jpg", vxtest::OrientedJpeg(160, 120, kBlue, kRed, 1)}});
    lpVInfo->nPrintFileName = 1;
    lpVInfo->nEffect = EFFECT_FADE;
    lpVInfo->nChangeSecond = 0;
    ASSERT_EQ(TurnsUntilHeld(100), kFadeTurns);
    Turn();  // leaves the hold
    ASSERT_EQ(TurnsUntilHeld(100), kFadeTurns);
    const QImage faded = Back();
    DDClearBack();
    DDDrawPicture(hWnd, 0, 0, 0, 0, 0, lpVInfo->nScrnWidth, lpVInfo->nScrnHeight);
    DrawCaption();
    const QImage plain = Back();
    EXPECT_TRUE(faded == plain) << vxtest::SaveFailureImages(faded, plain, "fade-caption");
}

// The softened background of a portrait photo whose left half is red and right half blue, in
// the wide frame and in the classic one: the fill beside the photo takes the colour of the
// photo's side next to it, at most half the photo's brightness; without the option the sides
// stay black.
TEST_F(SlideshowTest, TheSoftenedBackgroundTakesThePicturesColoursDarkened) {
    struct Case {
        const char* name;
        int screenWidth;  // 0: the classic 640 x 480 frame
        int background;
    };
    const Case cases[] = {
        {"wide, softened", 1920, 1},
        {"classic, softened", 0, 1},
        {"wide, black", 1920, 0},
    };
    const double pictureBrightness = (0.299 * 255 + 0.114 * 255) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.screenWidth > 0) {
            RestartOnScreen(c.screenWidth, 1080);
        } else {
            platform::window::SetFrame(hWnd, platform::window::Frame{});
            lpVInfo->nScrnWidth = 640;
            lpVInfo->nScrnHeight = 480;
            Restart();
        }
        SetPictures({{"portrait.jpg", vxtest::OrientedJpeg(240, 480, kRed, kBlue, 1)}});
        lpVInfo->bBackground = c.background;
        lpVInfo->nEffect = EFFECT_PLAIN;
        ASSERT_EQ(TurnsUntilHeld(2), 1);
        const auto& rc = lpVInfo->rcPicture;
        const platform::Rect px =
            dd::DevicePixels(dd::RatioOf(DDBack), {rc.x, rc.y, rc.x + rc.width, rc.y + rc.height});
        const QImage back = DDBack->image.convertToFormat(QImage::Format_RGB32);
        // The mean colour of the columns [from, to) over the whole height.
        auto mean = [&](int from, int to) {
            double red = 0;
            double blue = 0;
            double brightness = 0;
            for (int y = 0; y < back.height(); ++y) {
                for (int x = from; x < to; ++x) {
                    QRgb p = back.pixel(x, y);
                    red += qRed(p);
                    blue += qBlue(p);
                    brightness += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
                }
            }
            double n = static_cast<double>(to - from) * back.height();
            return std::array<double, 3>{red / n, blue / n, brightness / n};
        };
        ASSERT_GT(px.left, 20);
        const auto left = mean(0, px.left - 2);
        const auto right = mean(px.right + 2, back.width());
        if (c.background == 0) {
            EXPECT_EQ(left[2], 0);
            EXPECT_EQ(right[2], 0);
            continue;
        }
        EXPECT_GT(left[0], 2 * left[1] + 10) << "red beside the red half";
        EXPECT_GT(right[1], 2 * right[0] + 10) << "blue beside the blue half";
        EXPECT_LE(left[2], pictureBrightness / 2 + 2);
        EXPECT_LE(right[2], pictureBrightness / 2 + 2);
        EXPECT_GT(left[2], 5) << "softened, not black";
    }
}

// With the softened background the picture's slot is all picture: a wipe sweeps the whole
// width of the frame, and a fade covers it all, whatever the picture's own size.
TEST_F(SlideshowTest, WithTheSoftenedBackgroundAChangeCoversTheWholeFrame) {
    const EffectCase cases[] = {{"wipe", EFFECT_WIPE, 640}, {"cross-fade", EFFECT_FADE, 64}};
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetPictures({{"small.jpg", vxtest::OrientedJpeg(160, 120, kRed, kBlue, 1)}});
        lpVInfo->bBackground = 1;
        lpVInfo->nEffect = c.effect;
        lpVInfo->nChangeSecond = 0;
        ASSERT_EQ(TurnsUntilHeld(700), c.turnsToComplete);
        const QImage back = DDBack->image.convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(back.pixel(5, 240) & 0xFFFFFF, 0u) << "the left edge holds the fill";
        EXPECT_NE(back.pixel(634, 240) & 0xFFFFFF, 0u) << "the right edge holds the fill";
    }
}
