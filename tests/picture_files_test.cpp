// Picture files as real disks hold them: special files and huge files refused without reading,
// JPEGs judged whole by their structure (trailing data ignored, cut scans refused), and bitmap
// pixels that the file leaves unset drawn black, the same on every run.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "display_fixture.h"

namespace {

constexpr vxtest::Colour kBlack{0, 0, 0};
constexpr vxtest::Colour kRed{255, 0, 0};
constexpr vxtest::Colour kGreen{0, 255, 0};
constexpr vxtest::Colour kBlue{0, 0, 255};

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

using PictureFiles = DisplayTest;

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
    const vxtest::Colour K = kBlack, R = kRed, G = kGreen;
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
