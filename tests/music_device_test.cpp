// The music device through its real back ends: SDL2_mixer (dummy or disk audio driver) and
// libcdio on a generated CD image.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

// Drives the MCI string interface through its real back ends. Each test sends command strings
// through SendString with a message window whose procedure appends the wParam of every
// MM_MCINOTIFY notice to g_notices, then pumps the queue and compares the returned error codes and
// the notices. SetUp resets the device, queue and notice list before writing two tones, and
// TearDown shuts the device down so aliases never reach the next test. Tests that change the SDL
// audio driver through the environment call Shutdown afterwards so the next open starts audio
// under the new setting. g_notices keeps arrival order, so a duplicate or late notice shows as an
// extra element.
std::vector<uintptr_t> g_notices;

// Window procedure of the test window: it keeps only MCI notices and returns 0 for every message,
// so other traffic on the window is ignored.
intptr_t RecordNotice(platform::Window*, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message == platform::MM_MCINOTIFY) g_notices.push_back(wParam);
    return 0;
}

// Dispatches only what is queued right now; notices posted later need another call, which is why
// WaitForNotices pumps on every poll.
void Pump() {
    platform::Message m;
    while (platform::messages::Peek(m)) platform::messages::Dispatch(m);
}

// Pumps the queue until `count` notices have arrived.
bool WaitForNotices(size_t count) {
    // Waits for at least `count` notices, not exactly that many, so callers that must rule out
    // extras compare the whole vector afterwards; false means WaitUntil gave up.
    return vxtest::WaitUntil([&] {
        Pump();
        return g_notices.size() >= count;
    });
}

class MusicDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver lets pieces play and finish without sound hardware; it is set before
        // any open so audio starts on it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Shutdown comes first so that a device left open by an earlier test, or started under
        // another driver, does not carry over.
        mci::Shutdown();
        platform::messages::Clear();
        g_notices.clear();
        window = platform::window::CreateMessageWindow(RecordNotice);
        vxtest::WriteToneWav(dir / "a.wav");
        vxtest::WriteToneWav(dir / "b.wav", 0.2, 880.0);
    }
    void TearDown() override {
        mci::Shutdown();
        // Only the disk-driver variables are removed; SDL_AUDIODRIVER is set again by the next
        // SetUp.
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // Every command names the fixture window, so a notify flag posts its notice there; no answer
    // buffer is passed.
    uint32_t Send(const std::string& command) {
        return mci::SendString(command.c_str(), nullptr, 0, window);
    }
    std::string Ask(const std::string& command, uint32_t* error = nullptr) {
        // Pre-filled with "x" so that a call that writes no answer returns "x" instead of whatever
        // the buffer held.
        char answer[256] = "x";
        uint32_t e = mci::SendString(command.c_str(), answer, sizeof answer, window);
        if (error != nullptr) *error = e;
        return answer;
    }

    vxtest::TempDir dir;
    platform::Window* window = nullptr;
};

TEST_F(MusicDevice, EachFailureHasItsCodeAndText) {
    // Content under a music extension that no decoder accepts: the open must fail with
    // INVALID_FILE, not FILE_NOT_FOUND.
    vxtest::WriteFile(dir / "noise.mp3",
                      std::string("\x00\x13\x37", 3) + std::string(4000, '\x5A'));
    // A binary file with a play-list extension is refused in the same way instead of being read as
    // a list.
    vxtest::WriteFile(dir / "list.m3u", std::string("\x00\x01\x02\xFF\xFE binary", 12));
    struct Case {
        std::string command;
        uint32_t error;
    } cases[] = {
        {"fly me to the moon", mci::MCIERR_UNRECOGNIZED_COMMAND},
        {"play nosuch notify", mci::MCIERR_INVALID_DEVICE_NAME},
        {"close nosuch", mci::MCIERR_INVALID_DEVICE_NAME},
        {"open \"" + (dir / "missing.wav") + "\" alias m", mci::MCIERR_FILE_NOT_FOUND},
        {"open \"" + (dir / "noise.mp3") + "\" alias m", mci::MCIERR_INVALID_FILE},
        {"open \"" + (dir / "list.m3u") + "\" alias m", mci::MCIERR_INVALID_FILE},
        {"open \"" + (dir / "a.wav") + " alias m", mci::MCIERR_NO_CLOSING_QUOTE},
        {"open " + (dir / "nodisc.cue") + " type cdaudio alias cd", mci::MCIERR_DEVICE_NOT_READY},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        // The command is printed on failure so that the failing case is named.
        EXPECT_EQ(Send(c.command), c.error) << c.command;
        char text[128];
        // Each failure code must also have a message text.
        EXPECT_TRUE(mci::GetErrorString(c.error, text, sizeof text)) << c.error;
        texts.push_back(text);
    }
    // A file that no decoder takes is closed again: the alias stays free.
    EXPECT_EQ(Send("play m notify"), mci::MCIERR_INVALID_DEVICE_NAME);
    // With an 8-byte buffer the message is expected to be cut to 7 characters plus the terminator.
    char small[8];
    mci::GetErrorString(mci::MCIERR_FILE_NOT_FOUND, small, sizeof small);
    EXPECT_EQ(std::string(small).size(), 7u);
    // No failed command posts a notice, even the one that carried notify.
    EXPECT_TRUE(g_notices.empty());
}

// Inside a quoted element two double quotes stand for one, so any file name can be opened;
// Quoted writes exactly that form.
TEST_F(MusicDevice, QuotesInsideAQuotedPathAreDoubled) {
    // A quote at the start, in the middle, doubled, alone, and a blank; each name must go through
    // Quoted, open and play.
    const std::string names[] = {"say \"hi\".wav", "\"a\".wav", "b\"\".wav", "\"", "c d.wav"};
    for (const std::string& name : names) vxtest::WriteToneWav(dir / name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string command = "open " + mci::Quoted(dir / name) + " alias m";
        ASSERT_EQ(Send(command), 0u) << command;
        EXPECT_EQ(Send("play m notify"), 0u);
        EXPECT_EQ(Send("close m"), 0u);
    }
    EXPECT_EQ(mci::Quoted("a\"b"), "\"a\"\"b\"");
    // Hand-quoted mistakes, traced: after a.wav the pair "" reads as one quote and the third
    // closes, so a.wav" is looked for; the undoubled quotes of say "hi".wav close the element
    // early and leave stray words; b"" inside quotes reads as b".wav, which is not the file on
    // disk; a.wav"" ends on an escaped quote and never closes.
    struct Case {
        std::string command;
        uint32_t error;
    } cases[] = {
        {"open \"" + (dir / "a.wav") + "\"\"\" alias m", mci::MCIERR_FILE_NOT_FOUND},
        {"open \"" + (dir / "say \"hi\".wav") + "\" alias m", mci::MCIERR_UNRECOGNIZED_KEYWORD},
        {"open \"" + (dir / "b\"\".wav") + "\" alias m", mci::MCIERR_FILE_NOT_FOUND},
        {"open \"" + (dir / "a.wav") + "\"\" alias m", mci::MCIERR_NO_CLOSING_QUOTE},
    };
    for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.error) << c.command;
}

TEST_F(MusicDevice, EachKindPlaysToItsEndWithOneSuccessNotice) {
    vxtest::WriteOneNoteMidi(dir / "c.mid");
    ASSERT_TRUE(vxtest::WriteToneEncoded(dir / "d.mp3"));
    // The kind comes from the content, not the name.
    vxtest::WriteToneWav(dir / "wave-named.mid");
    // wave-named.mid holds WAV content, so it opens only if the decoder is chosen from the bytes.
    for (const char* name : {"a.wav", "c.mid", "d.mp3", "wave-named.mid"}) {
        g_notices.clear();
        ASSERT_EQ(Send("open \"" + (dir / name) + "\" alias dozuvadaduze"), 0u) << name;
        ASSERT_EQ(Send("play dozuvadaduze notify"), 0u) << name;
        // The mode must already read "playing" when play returns, before any notice is pumped.
        EXPECT_EQ(Ask("status dozuvadaduze mode"), "playing") << name;
        ASSERT_TRUE(WaitForNotices(1)) << name;
        // Exactly one notice, and it is success; a second notice from the same play would make the
        // vector longer.
        EXPECT_EQ(g_notices, std::vector<uintptr_t>{mci::MCI_NOTIFY_SUCCESSFUL}) << name;
        // close all frees the alias before the next kind reuses it.
        ASSERT_EQ(Send("close all"), 0u);
    }
}

TEST_F(MusicDevice, ReplacedStoppedAndClosedPiecesNotifyOnce) {
    // Long enough that A never ends by itself within a case, so every notice for A comes from the
    // command that follows it.
    vxtest::WriteToneWav(dir / "long.wav", 30.0);
    std::string openLong = "open \"" + (dir / "long.wav") + "\" alias A";
    constexpr uintptr_t kSuperseded = mci::MCI_NOTIFY_SUPERSEDED;
    constexpr uintptr_t kAborted = mci::MCI_NOTIFY_ABORTED;
    constexpr uintptr_t kSuccess = mci::MCI_NOTIFY_SUCCESSFUL;
    // Each case ends with a short piece B played to its end, so that a notice sent twice or
    // late would show up before B's.
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::vector<uintptr_t> notices;
    } cases[] = {
        {"play replaces play (and B's play replaces A's)",
         {openLong, "play A notify", "play A notify"},
         {kSuperseded, kSuperseded, kSuccess}},
        {"stop", {openLong, "play A notify", "stop A"}, {kAborted, kSuccess}},
        {"close", {openLong, "play A notify", "close A"}, {kAborted, kSuccess}},
        {"close all", {openLong, "play A notify", "close all"}, {kAborted, kSuccess}},
        {"open under the same alias",
         {openLong, "play A notify", openLong},
         {kSuperseded, kSuccess}},
        {"play without notify", {openLong, "play A notify", "play A"}, {kSuperseded, kSuccess}},
    };
    for (const Case& c : cases) {
        g_notices.clear();
        for (const std::string& command : c.commands)
            ASSERT_EQ(Send(command), 0u) << c.name << ": " << command;
        ASSERT_EQ(Send("open \"" + (dir / "a.wav") + "\" alias B"), 0u);
        ASSERT_EQ(Send("play B notify"), 0u);
        // B's success comes last, so reaching the expected count means A's notices were already
        // delivered.
        ASSERT_TRUE(WaitForNotices(c.notices.size())) << c.name;
        EXPECT_EQ(g_notices, c.notices) << c.name;
        ASSERT_EQ(Send("close all"), 0u);
        // After close all and one more pump the count must not have grown; a notice posted by
        // close all for a piece that had already reported would show here.
        Pump();
        EXPECT_EQ(g_notices.size(), c.notices.size()) << c.name;
    }
}

// Switches to the disk driver writing into `out` (paced quickly) for the next open.
void UseDiskDriver(const std::string& out) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // SDL's disk driver waits this many milliseconds per buffer; 1 keeps playback fast.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    // The driver is chosen when audio starts, so the device is shut down and the next open starts
    // audio under the new variables.
    mci::Shutdown();
}

TEST_F(MusicDevice, DiskDriverReceivesTheSamplesOfEachKind) {
    vxtest::WriteOneNoteMidi(dir / "c.mid");
    ASSERT_TRUE(vxtest::WriteToneEncoded(dir / "d.mp3"));
    for (const char* name : {"a.wav", "c.mid", "d.mp3"}) {
        g_notices.clear();
        // One output file per kind, so samples from one kind cannot make another kind's check
        // pass.
        std::string out = dir / (std::string(name) + ".raw");
        UseDiskDriver(out);
        ASSERT_EQ(Send("open \"" + (dir / name) + "\" alias A"), 0u) << name;
        ASSERT_EQ(Send("play A notify"), 0u) << name;
        ASSERT_TRUE(WaitForNotices(1)) << name;
        // Closes the audio device before the output file is checked, so the driver is no longer
        // writing to it.
        mci::Shutdown();
        EXPECT_TRUE(vxtest::HasSound(out)) << name;
    }
}

TEST_F(MusicDevice, CdImageTracksPlayByNumber) {
    std::string cue = vxtest::WriteCdImage(dir.path(), {20, 20, 20});
    ASSERT_EQ(Send("open " + cue + " type cdaudio alias cd"), 0u);
    // Track positions in play and status are accepted only after the time format is tmsf.
    ASSERT_EQ(Send("set cd time format tmsf"), 0u);
    EXPECT_EQ(Ask("status cd number of tracks"), "3");
    EXPECT_EQ(Ask("status cd current track"), "1");
    // The end position must lie after the start (see the from 2 to 2 case below); current track
    // reports 2 as soon as play returns.
    ASSERT_EQ(Send("play cd from 2 to 3 notify"), 0u);
    EXPECT_EQ(Ask("status cd current track"), "2");
    ASSERT_TRUE(WaitForNotices(1));
    ASSERT_EQ(Send("play cd from 3 notify"), 0u);
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(g_notices,
              (std::vector<uintptr_t>{mci::MCI_NOTIFY_SUCCESSFUL, mci::MCI_NOTIFY_SUCCESSFUL}));
    // On three tracks: 4 is past the last track, 0 is before the first, from 2 to 2 leaves nothing
    // to play and to 4 ends past the disc.
    for (const char* bad : {"play cd from 4 notify", "play cd from 0 to 2 notify",
                            "play cd from 2 to 2 notify", "play cd from 1 to 4 notify"})
        EXPECT_EQ(Send(bad), mci::MCIERR_OUTOFRANGE) << bad;
    EXPECT_EQ(Send("play cd from x notify"), mci::MCIERR_BAD_INTEGER);
    // An unknown status item is a keyword error, not a range error.
    EXPECT_EQ(Send("status cd nonsense"), mci::MCIERR_UNRECOGNIZED_KEYWORD);
    EXPECT_EQ(Send("close cd"), 0u);
}

// The data file a cue sheet names is read by the CD library itself: a pipe there is refused
// before it could hold the open.
TEST_F(MusicDevice, CdImageWhoseDataFileIsAPipeIsRefused) {
    // A one-track image whose data file disc.bin is then replaced by a FIFO with no writer, which
    // would block a plain read.
    std::string cue = vxtest::WriteCdImage(dir.path(), {10});
    ASSERT_EQ(std::remove((dir / "disc.bin").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "disc.bin").c_str(), 0600), 0);
    // The open has to return DEVICE_NOT_READY instead of hanging on the FIFO.
    EXPECT_EQ(Send("open " + cue + " type cdaudio alias cd"), mci::MCIERR_DEVICE_NOT_READY);
}

TEST_F(MusicDevice, CdElementWithBlanksOpensUnquoted) {
    // The cue path below holds a blank and is sent without quotes, yet it must still be taken as
    // one element.
    vxtest::MakeDirs(dir / "my discs");
    std::string cue = vxtest::WriteCdImage(dir / "my discs", {10, 10});
    ASSERT_EQ(Send("open " + cue + " type cdaudio alias dozuvadaduze"), 0u);
    EXPECT_EQ(Ask("status dozuvadaduze number of tracks"), "2");
    // Play positions need the track time format first.
    EXPECT_EQ(Send("play dozuvadaduze from 1 notify"), mci::MCIERR_BAD_TIME_FORMAT);
    // An unknown format name gets the same error.
    EXPECT_EQ(Send("set dozuvadaduze time format fortnights"), mci::MCIERR_BAD_TIME_FORMAT);
    char tiny[2];
    // Room 1 holds only the terminator, while the answer "2" needs two bytes.
    EXPECT_EQ(mci::SendString("status dozuvadaduze number of tracks", tiny, 1, window),
              mci::MCIERR_PARAM_OVERFLOW);
    EXPECT_EQ(Send("close dozuvadaduze"), 0u);
}

TEST_F(MusicDevice, CdImageSamplesReachTheOutput) {
    std::string out = dir / "cd.raw";
    // The driver is switched before the open so that CD playback starts audio on the disk driver.
    UseDiskDriver(out);
    std::string cue = vxtest::WriteCdImage(dir.path(), {30});
    ASSERT_EQ(Send("open " + cue + " type cdaudio alias cd"), 0u);
    ASSERT_EQ(Send("set cd time format tmsf"), 0u);
    ASSERT_EQ(Send("play cd from 1 notify"), 0u);
    ASSERT_TRUE(WaitForNotices(1));
    mci::Shutdown();
    EXPECT_EQ(g_notices, std::vector<uintptr_t>{mci::MCI_NOTIFY_SUCCESSFUL});
    EXPECT_TRUE(vxtest::HasSound(out));
}

TEST_F(MusicDevice, NoAudioOutputFailsEveryOpenCleanly) {
    // SDL does not know this driver, so starting audio fails; Shutdown makes the next open try
    // again.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    mci::Shutdown();
    std::string cue = vxtest::WriteCdImage(dir.path(), {20});
    // A file piece needs audio at open, so the open itself fails.
    EXPECT_EQ(Send("open \"" + (dir / "a.wav") + "\" alias A"), mci::MCIERR_HARDWARE);
    // The CD device opens without audio; the failure comes only at play.
    ASSERT_EQ(Send("open " + cue + " type cdaudio alias cd"), 0u);
    ASSERT_EQ(Send("set cd time format tmsf"), 0u);
    EXPECT_EQ(Send("play cd from 1 notify"), mci::MCIERR_HARDWARE);
    EXPECT_EQ(Send("close all"), 0u);
    Pump();
    // Neither failure posts a notice, and close all posts none for the CD that never played.
    EXPECT_TRUE(g_notices.empty());
}

}  // namespace
