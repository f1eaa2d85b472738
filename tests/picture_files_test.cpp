// Picture files as real disks hold them: special files and huge files refused without reading,
// JPEGs judged whole by their structure (trailing data ignored, cut scans refused), and bitmap
// pixels that the file leaves unset drawn black, the same on every run.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "support/xvfb.h"

namespace {

constexpr vxtest::Colour kBlack{0, 0, 0};
constexpr vxtest::Colour kRed{255, 0, 0};
constexpr vxtest::Colour kGreen{0, 255, 0};
constexpr vxtest::Colour kBlue{0, 0, 255};
constexpr vxtest::Colour kWhite{255, 255, 255};

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A bitmap with a two-colour table (red, green) and the given pixel data, as encoders write
// them: file header, 40-byte info header, colour table, data.
std::string TwoColourBmp(int width, int height, int bits, int compression,
                         const std::string& data) {
    std::string info;
    Put(info, 40, 4);
    Put(info, static_cast<uint32_t>(width), 4);
    Put(info, static_cast<uint32_t>(height), 4);
    Put(info, 1, 2);
    Put(info, static_cast<uint32_t>(bits), 2);
    Put(info, static_cast<uint32_t>(compression), 4);
    Put(info, static_cast<uint32_t>(data.size()), 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    Put(info, 2, 4);  // colours used
    Put(info, 0, 4);
    std::string table("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);  // red, green (blue, green, red, 0)
    std::string file = "BM";
    Put(file, static_cast<uint32_t>(14 + info.size() + table.size() + data.size()), 4);
    Put(file, 0, 4);
    Put(file, static_cast<uint32_t>(14 + info.size() + table.size()), 4);
    return file + info + table + data;
}

// An OS/2 bitmap (12-byte core header) whose colour table holds `colours` three-byte entries
// (blue, green, red) and ends where its pixels begin.
std::string CoreBmp(int width, int height, int bits, const std::vector<vxtest::Colour>& colours,
                    const std::string& data) {
    std::string info;
    Put(info, 12, 4);
    Put(info, static_cast<uint32_t>(width), 2);
    Put(info, static_cast<uint32_t>(height), 2);
    Put(info, 1, 2);
    Put(info, static_cast<uint32_t>(bits), 2);
    std::string table;
    for (const vxtest::Colour& c : colours) {
        table.push_back(static_cast<char>(c.b));
        table.push_back(static_cast<char>(c.g));
        table.push_back(static_cast<char>(c.r));
    }
    std::string file = "BM";
    Put(file, static_cast<uint32_t>(14 + info.size() + table.size() + data.size()), 4);
    Put(file, 0, 4);
    Put(file, static_cast<uint32_t>(14 + info.size() + table.size()), 4);
    return file + info + table + data;
}

// A bitmap of one row of 16- or 32-bit pixels with an info header of `headerSize` bytes (40,
// 108 or 124). With masks (red, green, blue, alpha) it is stored as bit fields: the first three
// masks follow a 40-byte header, a larger one holds all four.
std::string BitFieldBmp(uint32_t headerSize, int bits, const std::vector<uint32_t>& masks,
                        const std::vector<uint32_t>& pixels) {
    std::string data;
    for (uint32_t pixel : pixels) Put(data, pixel, bits / 8);
    data.resize((data.size() + 3) / 4 * 4, '\0');
    std::string info;
    Put(info, headerSize, 4);
    Put(info, static_cast<uint32_t>(pixels.size()), 4);
    Put(info, 1, 4);
    Put(info, 1, 2);
    Put(info, static_cast<uint32_t>(bits), 2);
    Put(info, masks.empty() ? 0 : 3, 4);
    Put(info, static_cast<uint32_t>(data.size()), 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    Put(info, 0, 4);
    Put(info, 0, 4);
    if (headerSize == 40) {
        for (size_t i = 0; i < masks.size() && i < 3; ++i) Put(info, masks[i], 4);
    } else {
        for (size_t i = 0; i < 4; ++i) Put(info, i < masks.size() ? masks[i] : 0, 4);
        Put(info, 0x73524742, 4);  // 'sRGB'
        info.resize(headerSize, '\0');
    }
    std::string file = "BM";
    Put(file, static_cast<uint32_t>(14 + info.size() + data.size()), 4);
    Put(file, 0, 4);
    Put(file, static_cast<uint32_t>(14 + info.size()), 4);
    return file + info + data;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Bytes that look like a phone's appended video: an MP4 box, then noise holding JPEG markers.
std::string VideoTrailer(size_t size) {
    std::string out = Bytes({0, 0, 0, 0x18}) + "ftypmp42" + std::string(12, '\0');
    for (size_t i = 0; out.size() < size; ++i) {
        unsigned v = static_cast<unsigned>((i * 2654435761u) >> 13) & 0xFF;
        out.push_back(static_cast<char>(v));
        if (i % 997 == 0) out += Bytes({0xFF, 0xDA, 0x00, 0x08, 0xFF, 0xD9});
    }
    return out;
}

// An OS/2 bitmap of 4 x 4 at 8 bits a pixel with a table of five colours (red, green, blue,
// white, red), indices past it in three pixels.
std::string ShortTableOs2Bmp() {
    return CoreBmp(4, 4, 8, {kRed, kGreen, kBlue, kWhite, kRed},
                   Bytes({0, 1, 2, 3, 4, 5, 200, 255, 3, 3, 3, 3, 2, 1, 0, 9}));
}

using PictureFiles = DisplayTest;
using PictureFilesChild = DisplayTest;

TEST_F(PictureFiles, SpecialAndHugeFilesAreRefusedWithoutReading) {
    StartFullScreen();
    std::string fifo = dir / "fifo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = dir / "x.jpg";
    vxtest::MakeDirs(folder);
    std::string device = dir / "zero.bmp";
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    std::string huge = Write("huge.jpg", vxtest::SolidJpeg(16, 16, kRed));
    ASSERT_EQ(truncate(huge.c_str(), 1LL << 40), 0);
    std::string overLimit = Write("over.bmp", vxtest::SolidBmp(16, 16, kRed));
    ASSERT_EQ(truncate(overLimit.c_str(), platform::picture::kMaxFileBytes + 1), 0);
    std::string empty = Write("empty.gif", "");
    std::string socketPath = dir / "s.jpg";
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path : {fifo, folder, device, huge, overLimit, empty, socketPath}) {
        platform::picture::Picture* lpPicture = nullptr;
        EXPECT_EQ(LoadPictureFromFile(path.c_str(), &lpPicture), 0) << path;
        int x = 0, y = 0, cx = 0, cy = 0;
        EXPECT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 0) << path;
    }
    ::close(sock);
    // A picture at the limit's side of the rule still loads.
    std::string good = Write("good.bmp", vxtest::SolidBmp(16, 16, kRed));
    int x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_EQ(DDLoadPicture(hWnd, 0, good.c_str(), &x, &y, &cx, &cy), 1);
}

TEST_F(PictureFiles, JpegIsJudgedWholeByItsStructure) {
    std::string jpeg = vxtest::SolidJpeg(64, 48, kBlue);
    std::string progressive = vxtest::ProgressiveJpeg(64, 48, kBlue);
    std::string thumbnailed = vxtest::WithEmbeddedThumbnail(jpeg, vxtest::SolidJpeg(8, 6, kRed));
    struct Case {
        const char* name;
        std::string bytes;
        int loads;
    } cases[] = {
        {"plain", jpeg, 1},
        {"followed by a video", jpeg + VideoTrailer(300 * 1024), 1},
        {"followed by zeros", jpeg + std::string(300 * 1024, '\0'), 1},
        {"progressive followed by a video", progressive + VideoTrailer(4096), 1},
        {"with a thumbnail, followed by a video", thumbnailed + VideoTrailer(4096), 1},
        {"stray bytes before a segment", jpeg.substr(0, 2) + std::string(3, '\0') + jpeg.substr(2),
         1},
        {"scan cut in half", jpeg.substr(0, jpeg.size() - 200), 0},
        {"end marker missing", jpeg.substr(0, jpeg.size() - 2), 0},
        {"progressive cut between scans", progressive.substr(0, progressive.size() * 2 / 3), 0},
        {"only the thumbnail whole", thumbnailed.substr(0, thumbnailed.size() - 100), 0},
        {"segment length past the end", jpeg.substr(0, 20), 0},
    };
    for (const Case& c : cases) {
        std::string path = Write("case.jpg", c.bytes);
        platform::picture::Picture* lpPicture = nullptr;
        EXPECT_EQ(LoadPictureFromFile(path.c_str(), &lpPicture), c.loads) << c.name;
        platform::picture::Release(lpPicture);
    }
}

// Each fixture is 4 x 4 pixels with a table of red and green; rows listed top first.
TEST_F(PictureFiles, BitmapPixelsTheFileLeavesUnsetAreBlack) {
    StartFullScreen();
    using Row = std::vector<vxtest::Colour>;
    const vxtest::Colour K = kBlack, R = kRed, G = kGreen, B = kBlue, W = kWhite;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Row> rows;
    } cases[] = {
        {"RLE8: end of line, delta, index past the table, early end",
         TwoColourBmp(4, 4, 8, 1,
                      Bytes({2, 0, 0, 0,           // bottom row: two red, end of line
                             0, 2, 1, 0, 1, 1,     // delta one right, one green
                             0, 0,                 // end of line
                             1, 5, 1, 1, 0, 1})),  // index 5, green, end of bitmap
         {Row{K, K, K, K}, Row{K, G, K, K}, Row{K, G, K, K}, Row{R, R, K, K}}},
        {"RLE8: delta down a row, absolute run",
         TwoColourBmp(4, 4, 8, 1,
                      Bytes({0, 2, 1, 1,           // delta one right and one up
                             0, 3, 1, 0, 9, 0,     // absolute green, red, index 9 (padded)
                             0, 0, 4, 1, 0, 1})),  // end of line, four green, end
         {Row{K, K, K, K}, Row{G, G, G, G}, Row{K, G, R, K}, Row{K, K, K, K}}},
        {"RLE4: runs of two nibbles, delta, absolute with an index past the table",
         TwoColourBmp(4, 4, 4, 2,
                      Bytes({4, 0x01, 0, 0,              // red, green, red, green
                             0, 2, 2, 0, 2, 0x11, 0, 0,  // delta two right, two green
                             0, 3, 0x1F, 0x00,           // absolute: green, index 15, red
                             0, 1})),                    // end of bitmap
         {Row{K, K, K, K}, Row{G, K, R, K}, Row{K, K, G, G}, Row{R, G, R, G}}},
        {"8 bits: indices past a two-colour table",
         TwoColourBmp(4, 4, 8, 0, Bytes({0, 1, 2, 255, 1, 0, 200, 3, 0, 0, 0, 0, 1, 1, 1, 1})),
         {Row{G, G, G, G}, Row{R, R, R, R}, Row{G, R, K, K}, Row{R, G, K, K}}},
        {"4 bits: indices past a two-colour table",
         TwoColourBmp(
             4, 4, 4, 0,
             Bytes({0x01, 0x2F, 0, 0, 0x10, 0x00, 0, 0, 0x11, 0x11, 0, 0, 0x00, 0x00, 0, 0})),
         {Row{R, R, R, R}, Row{G, G, G, G}, Row{G, R, R, R}, Row{R, G, K, K}}},
        {"OS/2, 8 bits: five colours, the table ends where the pixels begin",
         ShortTableOs2Bmp(),
         {Row{B, G, R, K}, Row{W, W, W, W}, Row{R, K, K, K}, Row{R, G, B, W}}},
        {"OS/2, 4 bits: three colours",
         CoreBmp(4, 4, 4, {kRed, kGreen, kBlue},
                 Bytes({0x01, 0x23, 0, 0, 0xF2, 0x10, 0, 0, 0x22, 0x22, 0, 0, 0x33, 0x00, 0, 0})),
         {Row{K, K, R, R}, Row{B, B, B, B}, Row{K, B, G, R}, Row{R, G, B, K}}},
        {"OS/2, 1 bit: a single colour",
         CoreBmp(4, 4, 1, {kBlue},
                 Bytes({0x50, 0, 0, 0, 0xF0, 0, 0, 0, 0x00, 0, 0, 0, 0xA0, 0, 0, 0})),
         {Row{K, B, K, B}, Row{B, B, B, B}, Row{K, K, K, K}, Row{B, K, B, K}}},
        {"OS/2, 8 bits: a full table of 256 colours",
         CoreBmp(4, 4, 8, std::vector<vxtest::Colour>(256, kGreen),
                 Bytes({0, 1, 2, 3, 4, 5, 200, 255, 3, 3, 3, 3, 2, 1, 0, 9})),
         {Row{G, G, G, G}, Row{G, G, G, G}, Row{G, G, G, G}, Row{G, G, G, G}}},
    };
    for (const Case& c : cases) {
        std::string path = Write("case.bmp", c.bytes);
        std::vector<vxtest::Box> boxes;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) boxes.push_back({318 + x, 238 + y, 1, 1, c.rows[y][x]});
        }
        // Loaded twice: the same file gives the same pixels every time.
        for (int run = 0; run < 2; ++run) {
            int x = 0, y = 0, cx = 0, cy = 0;
            ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1) << c.name;
            ASSERT_EQ(x * 1000 + y * 100 + cx * 10 + cy, 318 * 1000 + 238 * 100 + 44) << c.name;
            EXPECT_EQ(vxtest::CompareLayout(lpPictureSlot[0].lpSurface, kBlack, boxes, 8,
                                            std::string("unset-") + std::to_string(run)),
                      "")
                << c.name;
        }
    }
}

// glibc fills freed and fresh memory with the byte MALLOC_PERTURB_ names, so a decoder that let
// uninitialised memory reach the pixels would show each run's byte.
TEST_F(PictureFiles, ShortColourTableShowsTheSameWhateverMemoryHeld) {
    std::string bitmap = Write("os2.bmp", ShortTableOs2Bmp());
    std::vector<std::string> shown;
    for (const char* perturb : {"85", "170"}) {
        std::string out = dir / (std::string("slot-") + perturb + ".png");
        vxtest::Child child =
            vxtest::Spawn({vxtest::SelfExecutable(), "--gtest_also_run_disabled_tests",
                           "--gtest_filter=PictureFilesChild.DISABLED_DrawsTheBitmapIntoAFile"},
                          {{"MALLOC_PERTURB_", perturb}, {"VX_BITMAP", bitmap}, {"VX_SHOWN", out}});
        ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0) << "MALLOC_PERTURB_=" << perturb;
        shown.push_back(vxtest::ReadFile(out));
    }
    ASSERT_FALSE(shown[0].empty());
    EXPECT_EQ(shown[0], shown[1]);
}

// Run by the test above in a child: draws the bitmap VX_BITMAP names into slot 0 and saves the
// slot as a PNG file at VX_SHOWN.
TEST_F(PictureFilesChild, DISABLED_DrawsTheBitmapIntoAFile) {
    const char* bitmap = std::getenv("VX_BITMAP");
    const char* shown = std::getenv("VX_SHOWN");
    ASSERT_TRUE(bitmap != nullptr && shown != nullptr);
    StartFullScreen();
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_EQ(DDLoadPicture(hWnd, 0, bitmap, &x, &y, &cx, &cy), 1);
    ASSERT_TRUE(lpPictureSlot[0].lpSurface->image.save(shown, "PNG"));
}

TEST_F(PictureFiles, BitFieldChannelsSpanTheFullRangeAndKeepTheirBitsInTheClassicFrame) {
    const std::vector<uint32_t> k565Pixels{0xFFFF, 0x8410, 0x07E0, 0x0020};
    const std::string k565 = BitFieldBmp(40, 16, {0xF800, 0x07E0, 0x001F}, k565Pixels);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<vxtest::Colour> colours;
    } cases[] = {
        {"16 bits, 5-5-5 without masks",
         BitFieldBmp(40, 16, {}, {0x7FFF, 0x4210, 0x7C00, 0x0001}),
         {{255, 255, 255}, {132, 132, 132}, {255, 0, 0}, {0, 0, 8}}},
        {"16 bits, 5-6-5 masks after a 40-byte header",
         k565,
         {{255, 255, 255}, {132, 130, 132}, {0, 255, 0}, {0, 4, 0}}},
        {"16 bits, 4-4-4 masks in a V4 header",
         BitFieldBmp(108, 16, {0x0F00, 0x00F0, 0x000F, 0}, {0x0FFF, 0x0888, 0x0F00, 0x0001}),
         {{255, 255, 255}, {136, 136, 136}, {255, 0, 0}, {0, 0, 17}}},
        {"32 bits, 10-10-10 masks in a V5 header",
         BitFieldBmp(124, 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
                     {0x3FFFFFFF, 0x20080200, 0x3FF00000, 0x000003FF}),
         {{255, 255, 255}, {128, 128, 128}, {255, 0, 0}, {0, 0, 255}}},
    };
    auto load = [&](const std::string& bytes) {
        std::string path = Write("fields.bmp", bytes);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(DDLoadPicture(hWnd, 0, path.c_str(), &x, &y, &cx, &cy), 1);
        ASSERT_EQ(QRect(x, y, cx, cy), QRect(318, 239, 4, 1));
    };
    // The sharp frame's 32-bit pixels at one device pixel per logical one.
    StartSharp(640, 480, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.bytes);
        std::vector<vxtest::Box> boxes;
        for (int x = 0; x < 4; ++x) boxes.push_back({318 + x, 239, 1, 1, c.colours[x]});
        EXPECT_EQ(vxtest::CompareLayout(lpPictureSlot[0].lpSurface, kBlack, boxes, 0, "fields"),
                  "");
    }
    // The classic frame's 5-6-5 pixels hold a 5-6-5 file's own values.
    DDReleaseFullScreen(hWnd);
    platform::window::SetFrame(hWnd, platform::window::Frame{});
    StartFullScreen();
    load(k565);
    const QImage& slot = lpPictureSlot[0].lpSurface->image;
    ASSERT_EQ(slot.format(), QImage::Format_RGB16);
    const auto* row = reinterpret_cast<const uint16_t*>(slot.constScanLine(239));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(row[318 + x], k565Pixels[x]) << "column " << x;
}

TEST_F(PictureFiles, BrokenRunsAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"runs end before the last row", TwoColourBmp(4, 4, 8, 1, Bytes({4, 1, 0, 0}))},
        {"absolute run past the end", TwoColourBmp(4, 4, 8, 1, Bytes({0, 200, 1, 1}))},
        {"delta cut short", TwoColourBmp(4, 4, 8, 1, Bytes({0, 2, 1}))},
        {"RLE4 with 8 bits a pixel", TwoColourBmp(4, 4, 8, 2, Bytes({0, 1}))},
        {"top-down runs", TwoColourBmp(4, -4, 8, 1, Bytes({0, 1}))},
        {"size past any memory", TwoColourBmp(0x40000000, 0x40000000, 8, 1, Bytes({0, 1}))},
    };
    for (const Case& c : cases) {
        std::string path = Write("case.bmp", c.bytes);
        platform::picture::Picture* lpPicture = nullptr;
        EXPECT_EQ(LoadPictureFromFile(path.c_str(), &lpPicture), 0) << c.name;
    }
}

}  // namespace
