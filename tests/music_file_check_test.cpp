// Music files as real disks hold them: a pipe named like a piece, a play list or a CD image is
// never opened, and a piece whose header the decoder would take on trust (0 channels, sizes
// past the end of the file) fails to open instead of reaching the mixer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/vinfo.h"
#include "music/music.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace mci = platform::mci;

namespace {

// Checks that the music device refuses FIFOs under music names and headers with zero fields or
// sizes past the end of the file. MusicFiles writes one good file of each kind in SetUp and keeps
// its bytes. Each case copies those bytes, damages one field and opens the result through Open.
// The pipe and play-list tests drive the music module with InitMCIInfo to see how a failing second
// piece or list ends the music. Patch writes `size` bytes of `value` at `at`, low byte first
// unless bigEndian; for example 0x0A0B0C with size 3, big-endian, puts 0A, 0B, 0C.
void Patch(std::string& bytes, size_t at, uint32_t value, int size, bool bigEndian = false) {
    for (int i = 0; i < size; ++i) {
        int shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
    }
}

// Fixture on MusicRun that adds one good file of each kind and keeps their bytes as the unpatched
// copies each case starts from.
class MusicFiles : public vxtest::MusicRun {
protected:
    void SetUp() override {
        MusicRun::SetUp();
        vxtest::WriteToneWav(dir / "tone.wav");
        vxtest::WriteOneNoteMidi(dir / "note.mid");
        wav = vxtest::ReadFile(dir / "tone.wav");
        midi = vxtest::ReadFile(dir / "note.mid");
        // Writing the encoded tones depends on encoder support; a failed ASSERT here ends SetUp,
        // and the test body is not run.
        for (const char* name : {"tone.ogg", "tone.opus", "tone.flac"})
            ASSERT_TRUE(vxtest::WriteToneEncoded(dir / name)) << name;
        ogg = vxtest::ReadFile(dir / "tone.ogg");
        opus = vxtest::ReadFile(dir / "tone.opus");
        flac = vxtest::ReadFile(dir / "tone.flac");
    }
    // Opens under alias piece with no window, so no notice is posted, then closes at once so the
    // alias is free for the next case; the close's result is ignored because a failed open leaves
    // nothing to close.
    uint32_t Open(const std::string& path) {
        std::string command = "open \"" + path + "\" alias piece";
        uint32_t error = mci::SendString(command.c_str(), nullptr, 0, nullptr);
        mci::SendString("close piece", nullptr, 0, nullptr);
        return error;
    }

    std::string wav;
    std::string midi;
    std::string ogg;
    std::string opus;
    std::string flac;
};

// Where an Ogg stream's first packet starts: after the first page's header and lacing values.
size_t FirstPacket(const std::string& ogg) {
    // An Ogg page header is 27 bytes, ending with its segment count at index 26, and that many
    // lacing bytes follow; one segment puts the packet at 28.
    return 27 + static_cast<unsigned char>(ogg[26]);
}

TEST_F(MusicFiles, HeadersTheDecoderWouldTrustAreRefused) {
    // An ID3v2 header whose size field declares more bytes than the 100 zero bytes that follow it
    // in the MP3 case.
    std::string id3 = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x00\x02\x00", 4);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        uint32_t error;
    } cases[] = {
        {"good WAV", "a.wav", wav, 0},
        {"WAV with 0 channels", "a.wav", wav, mci::MCIERR_INVALID_FILE},
        {"WAV with 0 sample rate", "a.wav", wav, mci::MCIERR_INVALID_FILE},
        {"WAV with 0 block alignment", "a.wav", wav, mci::MCIERR_INVALID_FILE},
        {"WAV whose data run past the end", "a.wav", wav, mci::MCIERR_INVALID_FILE},
        {"good MIDI", "a.mid", midi, 0},
        {"MIDI with division 0", "a.mid", midi, mci::MCIERR_INVALID_FILE},
        {"MIDI track past the end", "a.mid", midi, mci::MCIERR_INVALID_FILE},
        {"MP3 tag past the end", "a.mp3", id3 + std::string(100, '\0'), mci::MCIERR_INVALID_FILE},
        {"good OGG Vorbis", "a.ogg", ogg, 0},
        {"OGG without its identification header", "a.ogg", ogg, mci::MCIERR_INVALID_FILE},
        {"OGG Vorbis with 0 channels", "a.ogg", ogg, mci::MCIERR_INVALID_FILE},
        {"OGG cut off in its first page", "a.ogg", ogg.substr(0, 40), mci::MCIERR_INVALID_FILE},
        {"good Opus", "a.opus", opus, 0},
        {"Opus without its identification header", "a.opus", opus, mci::MCIERR_INVALID_FILE},
        {"Opus cut off in its first page", "a.opus", opus.substr(0, 40), mci::MCIERR_INVALID_FILE},
        {"good FLAC", "a.flac", flac, 0},
        {"FLAC after a whole ID3v2 tag", "a.flac",
         id3.substr(0, 6) + std::string(3, '\0') + '\x0A' + std::string(10, '\0') + flac, 0},
        {"FLAC without fLaC", "a.flac", flac, mci::MCIERR_INVALID_FILE},
        {"FLAC without STREAMINFO first", "a.flac", flac, mci::MCIERR_INVALID_FILE},
        {"FLAC whose first block runs past the end", "a.flac", flac, mci::MCIERR_INVALID_FILE},
        {"FLAC cut off in STREAMINFO", "a.flac", flac.substr(0, 40), mci::MCIERR_INVALID_FILE},
    };
    // Offsets of the canonical WAV layout with fmt right after the RIFF header: 22 channels, 24
    // sample rate, 32 block alignment, 40 the data size, which is set to the whole file length so
    // it runs past the end.
    Patch(cases[1].bytes, 22, 0, 2);
    Patch(cases[2].bytes, 24, 0, 4);
    Patch(cases[3].bytes, 32, 0, 2);
    Patch(cases[4].bytes, 40, static_cast<uint32_t>(wav.size()), 4);
    // MIDI fields are big-endian: 12 is the header's division, 18 the first track's length.
    Patch(cases[6].bytes, 12, 0, 2, true);
    Patch(cases[7].bytes, 18, static_cast<uint32_t>(midi.size()), 4, true);
    cases[10].bytes[FirstPacket(ogg) + 1] = 'x';  // "\x01xorbis"
    // Offset 11 of the Vorbis identification packet is the channel count, after the type byte, the
    // six-letter name and the four-byte version.
    cases[11].bytes[FirstPacket(ogg) + 11] = '\0';
    cases[14].bytes[FirstPacket(opus) + 4] = 'x';  // "Opusxead"
    // Index 3 is the last letter of the fLaC marker.
    cases[18].bytes[3] = 'X';
    Patch(cases[19].bytes, 4, 4, 1);  // a comment block where STREAMINFO belongs
    // Offset 5 holds the first metadata block's 24-bit big-endian length, set to the whole file
    // size.
    Patch(cases[20].bytes, 5, static_cast<uint32_t>(flac.size()), 3, true);
    // Every case uses the same name, so each file replaces the one before and only the bytes
    // decide the result.
    for (const Case& c : cases) {
        std::string path = dir / c.file;
        vxtest::WriteFile(path, c.bytes);
        EXPECT_EQ(Open(path), c.error) << c.name;
    }
}

TEST_F(MusicFiles, Mp3WithAWholeTagStillOpens) {
    std::string mp3 = dir / "tone.mp3";
    ASSERT_TRUE(vxtest::WriteToneEncoded(mp3));
    // A complete ID3v2 tag whose size field says 10, followed by ten zero bytes, is put before a
    // good MP3 and must be skipped, not refused.
    std::string tag = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x00\x00\x0A", 4) +
                      std::string(10, '\0');
    vxtest::WriteFile(dir / "tagged.mp3", tag + vxtest::ReadFile(mp3));
    EXPECT_EQ(Open(dir / "tagged.mp3"), 0u);
}

TEST_F(MusicFiles, PipesAreNeverOpened) {
    // FIFOs with no writer: a plain open for reading would block, so they must be refused before
    // that.
    for (const char* name : {"p.wav", "p.mid", "p.mp3", "p.m3u", "p.cue"})
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
    for (const char* name : {"p.wav", "p.mid", "p.mp3"})
        EXPECT_EQ(Open(dir / name), mci::MCIERR_FILE_NOT_FOUND) << name;
    std::string command = "open " + (dir / "p.cue") + " type cdaudio alias cd";
    EXPECT_EQ(mci::SendString(command.c_str(), nullptr, 0, nullptr), mci::MCIERR_DEVICE_NOT_READY);
}

// The second piece cannot be opened: the music ends quietly after the first.
TEST_F(MusicFiles, SecondPieceThatIsAPipeOrHasNoChannelsEndsTheMusic) {
    std::string noChannels = wav;
    Patch(noChannels, 22, 0, 2);
    for (const char* kind : {"pipe", "no channels"}) {
        vxtest::TempDir music;
        vxtest::WriteToneWav(music / "a.wav");
        if (std::string(kind) == "pipe") {
            ASSERT_EQ(mkfifo((music / "b.wav").c_str(), 0600), 0);
        } else {
            vxtest::WriteFile(music / "b.wav", noChannels);
        }
        // Each kind starts from a freshly shut-down device and new game state, with a music window
        // whose notices MusicNotices collects.
        mci::Shutdown();
        InitVInfo();
        v = GetVInfo();
        v->hWnd = vxtest::CreateMusicWindow();
        v->nMaxSearchFileNum = 1000;
        vxtest::MusicNotices().clear();
        SetFolder(music.path());
        // With media 1 the first piece must start at once (flag 1); after its end notice, the
        // failing b.wav must leave the flag at -2.
        v->nSoundMedia = 1;
        InitMCIInfo();
        ASSERT_EQ(v->nPlaySoundFlag, 1) << kind;
        ASSERT_TRUE(vxtest::WaitForMusicNotices(1)) << kind;
        EXPECT_EQ(v->nPlaySoundFlag, -2) << kind;
        // Released each round so that the next kind starts again from InitVInfo.
        ReleaseVInfo();
    }
}

// A play list that is a pipe, or that names one, gives no piece to play.
TEST_F(MusicFiles, PlayListsThatArePipesOrNamePipesPlayNothing) {
    vxtest::TempDir lists;
    // a.m3u is itself a FIFO; b.m3u can be read but names the FIFO p.wav.
    ASSERT_EQ(mkfifo((lists / "a.m3u").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((lists / "p.wav").c_str(), 0600), 0);
    vxtest::WriteFile(lists / "b.m3u", "p.wav\r\n");
    SetFolder(lists.path());
    v->nSoundMedia = 8;
    InitMCIInfo();
    // No piece may start, but the exact state after that is not fixed here.
    EXPECT_NE(v->nPlaySoundFlag, 1);
    vxtest::PumpMessages();
    // A list stream left open by the reader is closed so that nothing stays open after the test.
    if (v->fpM3u != nullptr) std::fclose(static_cast<FILE*>(v->fpM3u));
    v->fpM3u = nullptr;
}

}  // namespace
