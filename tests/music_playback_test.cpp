// Music playback as the show drives it: the command strings sent for each source and the
// music state, checked with the recorder behind the music device's interpreter.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalogue/display_order.h"
#include "core/vinfo.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "support/music_fixtures.h"
#include "support/recorded_music.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

// Fixture on the recorder: `rec.commands` holds every command string sent, and `rec.failOpen`,
// `rec.failPlay` and `rec.nTracks` shape its answers; files written under `dir` are what the
// search finds, and `v` holds the music state read back.
class MusicPlayback : public vxtest::RecordedMusicTest {
protected:
    // Starts the music, then ends the playing piece up to `steps` times while music plays.
    void Run(int steps) {
        InitMCIInfo();
        // The loop stops once the flag leaves 1, so after a failure the remaining steps send
        // nothing. With steps 3 and three files, the start plus three ends open four pieces, the
        // fourth wrapping to the first.
        for (int i = 0; i < steps && v->nPlaySoundFlag == 1; ++i) {
            mci::FinishPlaying();
            // Pumping lets the completion notice reach the music code before the flag is checked
            // again.
            vxtest::PumpMessages();
        }
    }

    std::string P(const std::string& name) const { return dir / name; }
};

TEST_F(MusicPlayback, FilesSendTheirCommandsAndWrap) {
    // These are written out of order, with an upper-case C. The expected opens run a, b, C, so the
    // list is sorted without regard to case; plain byte order would put C first.
    for (const char* name : {"b.wav", "a.wav", "C.wav"}) vxtest::WriteToneWav(P(name));
    v->nSoundMedia = 1;
    Run(3);
    // Closing while a piece plays sends the stop before close all. The three notices come from the
    // three ended pieces only.
    CloseMCI();
    std::vector<std::string> expected = {
        "open \"" + P("a.wav") + "\" alias dozuvadaduze",
        "play dozuvadaduze notify",
        "close all",
        "open \"" + P("b.wav") + "\" alias dozuvadaduze",
        "play dozuvadaduze notify",
        "close all",
        "open \"" + P("C.wav") + "\" alias dozuvadaduze",
        "play dozuvadaduze notify",
        "close all",
        "open \"" + P("a.wav") + "\" alias dozuvadaduze",
        "play dozuvadaduze notify",
        "stop dozuvadaduze",
        "close all",
    };
    EXPECT_EQ(rec.commands, expected);
    EXPECT_EQ(v->nPlaySoundFlag, 1);
    EXPECT_EQ(vxtest::MusicNotices(), std::vector<uintptr_t>(3, mci::MCI_NOTIFY_SUCCESSFUL));
}

TEST_F(MusicPlayback, KindsOfEachSourceInTheirOrder) {
    // The play lists d.m3u and j.m3u8 appear in no case below, so even SOUND_MEDIA 10 leaves them
    // out.
    for (const char* name : {"a.mid", "b.wav", "c.mp3", "d.m3u", "e.ogg", "f.oga", "g.flac",
                             "h.opus", "i.midi", "j.m3u8"})
        vxtest::WriteFile(P(name), "x");
    struct Case {
        int media;
        std::vector<std::string> names;  // the list in name order
    } cases[] = {
        {1, {"b.wav"}},
        {2, {"a.mid", "b.wav"}},
        {3, {"b.wav", "c.mp3"}},
        {4, {"a.mid"}},
        {5, {"a.mid", "c.mp3"}},
        {6, {"c.mp3"}},
        {7, {"a.mid", "b.wav", "c.mp3"}},
        {10, {"a.mid", "b.wav", "c.mp3", "e.ogg", "f.oga", "g.flac", "h.opus", "i.midi"}},
    };
    for (const Case& c : cases) {
        rec.commands.clear();
        v->nSoundMedia = c.media;
        Run(static_cast<int>(c.names.size()));
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(P(name));
        expected.push_back(P(c.names[0]));
        EXPECT_EQ(Opened(), expected) << "SOUND_MEDIA " << c.media;
        // Each case starts clean: the list is freed and the position and flag are reset, so the
        // next InitMCIInfo searches anew.
        ReleaseVInfo();
        v->nSoundPos = 0;
        v->nPlaySoundFlag = 0;
    }
}

// Every kind of music under the cap: the passes take WAVE, MIDI and MP3 before today's kinds,
// and the list that is kept plays in name order.
TEST_F(MusicPlayback, AllMusicPassesTakeTheOlderKindsFirstUnderTheCap) {
    // Newer kinds sort first by name. With cap 3, the WAVE pass takes f.wav and the MIDI pass
    // takes e.midi and g.mid, so d.mp3 is never reached. With cap 5, d.mp3 and then c.ogg join,
    // ahead of a.flac and b.opus.
    for (const char* name : {"a.flac", "b.opus", "c.ogg", "d.mp3", "e.midi", "f.wav", "g.mid"})
        vxtest::WriteFile(P(name), "x");
    struct Case {
        int maxFiles;
        std::vector<std::string> names;
    } cases[] = {
        {3, {"e.midi", "f.wav", "g.mid"}},
        {5, {"c.ogg", "d.mp3", "e.midi", "f.wav", "g.mid"}},
    };
    for (const Case& c : cases) {
        rec.commands.clear();
        v->nSoundMedia = SOUND_MEDIA_ALL_MUSIC;
        v->nMaxSearchFileNum = c.maxFiles;
        Run(static_cast<int>(c.names.size()));
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(P(name));
        expected.push_back(P(c.names[0]));
        EXPECT_EQ(Opened(), expected) << "cap " << c.maxFiles;
        ReleaseVInfo();
        v->nSoundPos = 0;
        v->nPlaySoundFlag = 0;
    }
}

TEST_F(MusicPlayback, NothingToPlaySendsNothing) {
    vxtest::WriteFile(P("only.mid"), "x");
    struct Case {
        const char* name;
        int media;
        std::string folder;
        int endFlag;
    } cases[] = {
        {"no music", 0, dir.path(), 0},
        {"WAVE over a folder of MIDI files", 1, dir.path(), 0},
        {"missing folder", 7, dir / "nowhere", 0},
        {"empty folder text", 7, "", 0},
        {"unknown SOUND_MEDIA", 11, dir.path(), 0},
        {"the show is ending", 4, dir.path(), 1},
    };
    for (const Case& c : cases) {
        v->nSoundMedia = c.media;
        v->bEndFlag = c.endFlag;
        // The folder text is copied into the fixed buffer and truncated to fit.
        std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "%s", c.folder.c_str());
        InitMCIInfo();
        EXPECT_EQ(v->nPlaySoundFlag, 0) << c.name;
        EXPECT_TRUE(rec.commands.empty()) << c.name;
    }
}

TEST_F(MusicPlayback, FailuresSetTheMusicState) {
    for (const char* name : {"a.wav", "b.wav"}) vxtest::WriteToneWav(P(name));
    v->nSoundMedia = 1;
    // Start failures give negative codes in the 80s: -81 when the first open fails and -82 when
    // its play fails. Run(0) only starts the music.
    rec.failOpen = {P("a.wav")};
    Run(0);
    EXPECT_EQ(v->nPlaySoundFlag, -81);

    ReleaseVInfo();
    // This time a.wav starts and ends, and the open of b.wav fails while advancing, giving -2. The
    // loop then stops, so only one notice arrives despite Run(5).
    rec.failOpen = {P("b.wav")};
    Run(5);
    EXPECT_EQ(v->nPlaySoundFlag, -2);
    EXPECT_EQ(Opened().back(), P("b.wav"));
    EXPECT_EQ(vxtest::MusicNotices().size(), 1u);

    ReleaseVInfo();
    rec.failOpen.clear();
    rec.failPlay = true;
    // The previous case advanced the position to b.wav, so it is put back to the first piece.
    v->nSoundPos = 0;
    Run(0);
    EXPECT_EQ(v->nPlaySoundFlag, -82);

    ReleaseVInfo();
    v->nSoundPos = 0;
    rec.failPlay = false;
    // Play succeeds at the start and fails only on the advance, giving -3.
    InitMCIInfo();
    rec.failPlay = true;
    mci::FinishPlaying();
    vxtest::PumpMessages();
    EXPECT_EQ(v->nPlaySoundFlag, -3);
}

TEST_F(MusicPlayback, SmallPreviewTakesOneFile) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) vxtest::WriteToneWav(P(name));
    // A 152 x 112 preview keeps a single file. Its two ends each reopen it, so there are three
    // opens of the same path.
    v->nRunMode = MODE_PREVIEW;
    v->nScrnWidth = 152;
    v->nScrnHeight = 112;
    v->nSoundMedia = 1;
    Run(2);
    EXPECT_EQ(v->nSoundCount, 1);
    EXPECT_EQ(Opened().size(), 3u);
    EXPECT_EQ(Opened()[0], Opened()[1]);
}

TEST_F(MusicPlayback, SearchStopsAtItsTimeLimitAndCountCap) {
    vxtest::WriteToneWav(P("sub/a.wav"));
    vxtest::WriteToneWav(P("sub/b.wav"));
    // The search goes by name only, so a WAVE tone under an .mp3 name still counts.
    vxtest::WriteToneWav(P("sub/c.mp3"));
    v->nSoundMedia = 7;
    v->bSoundLowerFolder = 1;
    struct Case {
        const char* name;
        bool smallPreview;
        uint32_t elapsed;  // milliseconds that seem to pass once the search has started
        int maxFiles;
        int count;
    } cases[] = {
        {"within 10 s", false, 9999, 1000, 3},
        {"past 10 s", false, 10001, 1000, 0},
        {"count cap over all kinds", false, 0, 2, 2},
        {"small preview within 1 s", true, 999, 1000, 1},
        {"small preview past 1 s", true, 1001, 1000, 0},
    };
    for (const Case& c : cases) {
        platform::clock::ManualClock clock;
        bool started = false;
        // The first tick marks the search start at time 0, and every later tick jumps to
        // `elapsed`. A search past 10 s, or past 1 s in a small preview, keeps nothing at all, not
        // the files found so far.
        clock.onTick = [&](platform::clock::ManualClock& m) {
            if (started) m.now = c.elapsed;
            started = true;
        };
        platform::clock::InstallManualClock(&clock);
        v->nRunMode = c.smallPreview ? MODE_PREVIEW : MODE_SCREENSAVER;
        v->nScrnWidth = c.smallPreview ? 152 : 640;
        v->nScrnHeight = c.smallPreview ? 112 : 480;
        v->nMaxSearchFileNum = c.maxFiles;
        v->nPlaySoundFlag = 0;
        InitMCIInfo();
        // The manual clock is removed before the checks, so later code reads the real one.
        platform::clock::InstallManualClock(nullptr);
        EXPECT_EQ(v->nSoundCount, c.count) << c.name;
        EXPECT_EQ(v->nPlaySoundFlag, c.count > 0 ? 1 : 0) << c.name;
        // This sends close all directly, since the case ran no CloseMCI, so the next case finds no
        // device open.
        mci::SendString("close all", nullptr, 0, nullptr);
        ReleaseVInfo();
        v->nSoundCount = 0;
    }
}

TEST_F(MusicPlayback, CdWithTwelveTracksPlaysEachAndWraps) {
    rec.nTracks = 12;
    v->nSoundMedia = 9;
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "/dev/cdrom");
    Run(12);
    // Only the start asks for the current track and the track count. Each advance sends close,
    // open, format and play, which gives 5 + 12 x 4 = 53 commands in all.
    std::vector<std::string> expected = {
        "open /dev/cdrom type cdaudio alias dozuvadaduze", "set dozuvadaduze time format tmsf",
        "status dozuvadaduze current track", "status dozuvadaduze number of tracks",
        "play dozuvadaduze from 1 to 2 notify"};
    for (int t = 2; t <= 13; ++t) {
        // After track 12 comes the wrap to 1. The last track is played from its start with no end
        // point.
        int track = t == 13 ? 1 : t;
        expected.push_back("close dozuvadaduze");
        expected.push_back("open /dev/cdrom type cdaudio alias dozuvadaduze");
        expected.push_back("set dozuvadaduze time format tmsf");
        expected.push_back(track == 12 ? "play dozuvadaduze from 12 notify"
                                       : "play dozuvadaduze from " + std::to_string(track) +
                                             " to " + std::to_string(track + 1) + " notify");
    }
    EXPECT_EQ(rec.commands, expected);
    EXPECT_EQ(v->nPlaySoundFlag, 1);
}

TEST_F(MusicPlayback, CdRandomOrderIsDrawnOnce) {
    rec.nTracks = 5;
    v->nSoundMedia = 9;
    v->nSoundOrder = 1;
    SeedRandom(7);
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "/dev/cdrom");
    // With ten ends there are eleven plays. The first five are a shuffle of tracks 1 to 5, and
    // plays 6 to 10 repeat it exactly, so the wrap does not draw a new order.
    Run(10);
    std::vector<int> played;
    for (const std::string& c : rec.commands)
        if (c.rfind("play", 0) == 0)
            played.push_back(std::stoi(c.substr(std::string("play dozuvadaduze from ").size())));
    ASSERT_EQ(played.size(), 11u);
    std::vector<int> first(played.begin(), played.begin() + 5);
    EXPECT_EQ(std::vector<int>(played.begin() + 5, played.begin() + 10), first);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(MusicPlayback, CdStartFailuresLeaveNoMusic) {
    struct Case {
        const char* name;
        int tracks;
        bool failOpen;
        size_t commands;
        int count;
    } cases[] = {
        {"no disc", 3, true, 1, 0},
        {"no tracks", 0, false, 4, 0},
        {"more tracks than the table holds", 200, false, 5, MAX_TRACK_COUNT},
    };
    v->nSoundMedia = 9;
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "/dev/cdrom");
    for (const Case& c : cases) {
        rec.commands.clear();
        rec.nTracks = c.tracks;
        rec.failOpen.clear();
        if (c.failOpen) rec.failOpen.insert("/dev/cdrom");
        v->nPlaySoundFlag = 0;
        v->nSoundCount = 0;
        InitMCIInfo();
        EXPECT_EQ(rec.commands.size(), c.commands) << c.name;
        EXPECT_EQ(v->nSoundCount, c.count) << c.name;
        if (c.count == MAX_TRACK_COUNT) {
            // The recorder's disc has tracks up to 200; the last position plays to the end.
            EXPECT_EQ(rec.commands.back(), "play dozuvadaduze from 1 to 2 notify");
            // The table holds tracks in order, so its last entry is track MAX_TRACK_COUNT.
            EXPECT_EQ(v->lpTrackOrder[MAX_TRACK_COUNT - 1], MAX_TRACK_COUNT);
        }
        mci::SendString("close all", nullptr, 0, nullptr);
    }
}

}  // namespace
