// Music playback through the real music device: pieces advanced by real completion notices,
// the CD from a generated image, bad input and a machine without audio output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/vinfo.h"
#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

class MusicReal : public vxtest::MusicRun {
protected:
    void SetUp() override {
        MusicRun::SetUp();
        SetFolder(dir.path());
    }
    void TearDown() override {
        MusicRun::TearDown();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::string NowPlaying() const { return v->lpSoundList[v->nSoundPos]; }

    // Starts the music of the folder as `media` and waits for `notices` completion notices, each
    // a success; then the state is read with the music still playing.
    void PlayThrough(int media, size_t notices) {
        v->nSoundMedia = media;
        vxtest::MusicNotices().clear();
        InitMCIInfo();
        ASSERT_EQ(v->nPlaySoundFlag, 1);
        ASSERT_TRUE(vxtest::WaitForMusicNotices(notices));
        EXPECT_EQ(vxtest::MusicNotices(),
                  std::vector<uintptr_t>(notices, mci::MCI_NOTIFY_SUCCESSFUL));
    }

    // Stops the music and takes the stopped piece's notice.
    void StopMusic() {
        CloseMCI();
        vxtest::PumpMessages();
    }
};

TEST_F(MusicReal, FolderOfEachKindPlaysInNameOrderAndSounds) {
    std::string out = dir / "out/samples.raw";
    vxtest::MakeDirs(dir / "out");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::string music = dir / "music";
    vxtest::WriteToneWav(music + "/b.wav");
    vxtest::WriteOneNoteMidi(music + "/a.mid");
    ASSERT_TRUE(vxtest::WriteToneEncoded(music + "/c.mp3"));
    SetFolder(music);
    v->nSoundMedia = 7;
    InitMCIInfo();
    ASSERT_EQ(v->nPlaySoundFlag, 1);
    std::vector<std::string> played = {NowPlaying()};
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(vxtest::WaitForMusicNotices(n));
        ASSERT_EQ(v->nPlaySoundFlag, 1);
        played.push_back(NowPlaying());
    }
    EXPECT_EQ(played, (std::vector<std::string>{music + "/a.mid", music + "/b.wav",
                                                music + "/c.mp3", music + "/a.mid"}));
    EXPECT_EQ(vxtest::MusicNotices(), std::vector<uintptr_t>(3, mci::MCI_NOTIFY_SUCCESSFUL));
    CloseMCI();
    mci::Shutdown();
    EXPECT_TRUE(vxtest::HasSound(out));
}

// Every kind the show searches, alone in the folder, plays to its end through the mixer and
// reaches the audio output.
TEST_F(MusicReal, EachKindOfMusicSounds) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    for (const char* name :
         {"a.wav", "a.mid", "a.midi", "a.mp3", "a.ogg", "a.oga", "a.flac", "a.opus"}) {
        SCOPED_TRACE(name);
        vxtest::TempDir music;
        const std::string piece = music / name;
        if (piece.ends_with(".wav"))
            vxtest::WriteToneWav(piece);
        else if (piece.ends_with(".mid") || piece.ends_with(".midi"))
            vxtest::WriteOneNoteMidi(piece);
        else
            ASSERT_TRUE(vxtest::WriteToneEncoded(piece));
        const std::string out = music / "samples.raw";
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        mci::Shutdown();
        SetFolder(music.path());
        ASSERT_NO_FATAL_FAILURE(PlayThrough(SOUND_MEDIA_ALL_MUSIC, 1));
        StopMusic();
        mci::Shutdown();
        EXPECT_TRUE(vxtest::HasSound(out));
        ReleaseVInfo();
    }
}

// A cut-off file of any kind after a good piece ends the music quietly, or plays what it holds:
// cut in its headers it fails to open; cut in its sound, a FLAC or Opus file plays to the cut
// and the music goes on, and an OGG Vorbis file, which the decoder cannot seek in, fails to
// start.
TEST_F(MusicReal, CutOffFilesOfEachKindEndQuietly) {
    struct Case {
        const char* name;
        bool inHeaders;  // else cut in half
        size_t notices;  // successes before the state is read
        int flag;
    } cases[] = {
        {"b.ogg", true, 1, -2},  {"b.opus", true, 1, -2}, {"b.flac", true, 1, -2},
        {"b.ogg", false, 1, -3}, {"b.opus", false, 2, 1}, {"b.flac", false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.inHeaders ? " cut in its headers" : " cut in half"));
        vxtest::TempDir music;
        vxtest::WriteToneWav(music / "a.wav");
        ASSERT_TRUE(vxtest::WriteToneEncoded(music / c.name, 3.0));
        std::string bytes = vxtest::ReadFile(music / c.name);
        vxtest::WriteFile(music / c.name, bytes.substr(0, c.inHeaders ? 40 : bytes.size() / 2));
        SetFolder(music.path());
        v->nSoundPos = 0;
        ASSERT_NO_FATAL_FAILURE(PlayThrough(SOUND_MEDIA_ALL_MUSIC, c.notices));
        EXPECT_EQ(v->nPlaySoundFlag, c.flag);
        StopMusic();
        ReleaseVInfo();
    }
}

TEST_F(MusicReal, SecondPieceThatFailsToOpenEndsTheMusic) {
    vxtest::WriteToneWav(dir / "a.wav");
    vxtest::WriteFile(dir / "b.wav", std::string(3000, '\x11'));
    v->nSoundMedia = 1;
    InitMCIInfo();
    ASSERT_EQ(v->nPlaySoundFlag, 1);
    ASSERT_TRUE(vxtest::WaitForMusicNotices(1));
    EXPECT_EQ(v->nPlaySoundFlag, -2);
    // Nothing is left open that could sound or notify.
    char answer[256];
    EXPECT_EQ(mci::SendString("status dozuvadaduze mode", answer, sizeof answer, nullptr),
              mci::MCIERR_INVALID_DEVICE_NAME);
}

// Linux file names may hold double quotes: such files play from the folder and from a play
// list, each to its end.
TEST_F(MusicReal, NamesHoldingDoubleQuotesPlay) {
    const std::string music = dir / "say \"hi\"";
    vxtest::WriteToneWav(music + "/\"a\".wav");
    vxtest::WriteToneWav(music + "/b\"\".wav");
    vxtest::WriteFile(music + "/lists/p.m3u", "\"a\".wav\r\nb\"\".wav\r\n");
    struct Case {
        const char* name;
        int media;
        size_t notices;  // successes before the state is read
        int flag;
    } cases[] = {{"files", SOUND_MEDIA_WAV, 3, 1}, {"play list", SOUND_MEDIA_M3U, 2, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFolder(music);
        v->bSoundLowerFolder = c.media == SOUND_MEDIA_M3U;
        ASSERT_NO_FATAL_FAILURE(PlayThrough(c.media, c.notices));
        EXPECT_EQ(v->nPlaySoundFlag, c.flag);
        StopMusic();
        if (v->fpM3u != nullptr) std::fclose(static_cast<FILE*>(v->fpM3u));
        v->fpM3u = nullptr;
        ReleaseVInfo();
    }
}

TEST_F(MusicReal, CdImageTracksPlayInOrderAndWrap) {
    std::string cue = vxtest::WriteCdImage(dir.path(), {15, 15, 15});
    SetFolder(cue);
    v->nSoundMedia = 9;
    InitMCIInfo();
    ASSERT_EQ(v->nPlaySoundFlag, 1);
    ASSERT_EQ(v->nSoundCount, 3);
    std::vector<int> tracks = {v->lpTrackOrder[v->nSoundPos]};
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(vxtest::WaitForMusicNotices(n));
        tracks.push_back(v->lpTrackOrder[v->nSoundPos]);
    }
    EXPECT_EQ(tracks, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(vxtest::MusicNotices(), std::vector<uintptr_t>(3, mci::MCI_NOTIFY_SUCCESSFUL));
    EXPECT_EQ(v->nPlaySoundFlag, 1);
}

TEST_F(MusicReal, BadInputLeavesTheMusicSilent) {
    struct Case {
        const char* name;
        int media;
        std::string folder;
        int flag;
    } cases[] = {
        {"missing CD image", 9, dir / "nodisc.cue", 0},
        {"MP3 of random bytes", 6, dir / "noise", -81},
        {"binary play list", 8, dir / "binary", -81},
        {"missing music folder", 7, dir / "nowhere", 0},
    };
    std::string noise(6000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    noise[0] = 0x00;  // never an MPEG frame sync or a tag
    vxtest::WriteFile(dir / "noise/x.mp3", noise);
    vxtest::WriteFile(dir / "binary/p.m3u", noise);
    for (const Case& c : cases) {
        SetFolder(c.folder);
        v->nSoundMedia = c.media;
        v->nPlaySoundFlag = 0;
        InitMCIInfo();
        EXPECT_EQ(v->nPlaySoundFlag, c.flag) << c.name;
        vxtest::PumpMessages();
        EXPECT_TRUE(vxtest::MusicNotices().empty()) << c.name;
        if (v->fpM3u != nullptr) std::fclose(static_cast<FILE*>(v->fpM3u));
        v->fpM3u = nullptr;
        mci::SendString("close all", nullptr, 0, nullptr);
        ReleaseVInfo();
    }
}

TEST_F(MusicReal, NoAudioOutputMeansNoMusic) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    mci::Shutdown();
    vxtest::WriteToneWav(dir / "a.wav");
    v->nSoundMedia = 1;
    InitMCIInfo();
    EXPECT_EQ(v->nPlaySoundFlag, -81);
    ReleaseVInfo();
    SetFolder(vxtest::WriteCdImage(dir.path(), {15}));
    v->nSoundMedia = 9;
    v->nPlaySoundFlag = 0;
    InitMCIInfo();
    EXPECT_EQ(v->nPlaySoundFlag, 0);
    vxtest::PumpMessages();
    EXPECT_TRUE(vxtest::MusicNotices().empty());
}

}  // namespace
