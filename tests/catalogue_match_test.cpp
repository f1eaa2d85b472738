// Which entries a picture search takes: the extension rule, folders, hidden entries.
#include <gtest/gtest.h>

#include "app/vellora.h"
#include "catalogue/file_match.h"
#include "catalogue_fixture.h"

namespace {

// One row: the entry's name, whether it is a folder, the extension asked for without its dot, and
// the 1 or 0 IsMatchFile should return.
struct MatchCase {
    const char* name;
    bool bDirectory;
    const char* ext;
    int expected;
};

// The rows pin the rule: only the text after the last dot counts, and it must equal the extension
// with ASCII case ignored. A longer or shorter extension, a trailing dot, no dot, or full-width
// letters fail; a name that is only a dot and the extension matches.
const MatchCase kMatchCases[] = {
    {"A.JPG", false, "jpg", 1},
    {"photo.Jpeg", false, "jpeg", 1},
    {"photo.Jpeg", false, "jpg", 0},
    {"x.DIB", false, "dib", 1},
    {".jpg", false, "jpg", 1},  // all extension, no stem
    {".hidden.gif", false, "gif", 1},
    {"写真.JPG", false, "jpg", 1},
    {"a.jpg.txt", false, "jpg", 0},  // only the last dot counts
    {"photo.jpg.bak", false, "jpg", 0},
    {"a.tar.jpg", false, "jpg", 1},
    {"a.", false, "jpg", 0},
    {"a", false, "jpg", 0},
    {"a.jpgx", false, "jpg", 0},
    {"a.jp", false, "jpg", 0},
    {"a.ｊｐｇ", false, "jpg", 0},  // full-width letters are not ASCII letters
    {"dir.jpg", true, "jpg", 0},    // a folder never matches
    {".", false, "", 0},
    {"..", false, "", 0},
};

TEST(CatalogueMatch, ExtensionAfterTheLastDotWithoutAsciiCase) {
    for (const MatchCase& c : kMatchCases) {
        EXPECT_EQ(IsMatchFile(c.name, c.bDirectory ? 1 : 0, c.ext), c.expected)
            << c.name << (c.bDirectory ? " (folder)" : "") << " for " << c.ext;
    }
}

class CatalogueMatchScan : public cattest::CatalogueTest {};

// A tree of near misses: with and without subfolders, the list holds exactly the matches.
TEST_F(CatalogueMatchScan, TakesMatchingFilesIncludingHiddenOnes) {
    // Touching "dir.jpg/inner.jpg" makes dir.jpg a folder, so a folder whose name matches is
    // entered but never listed itself.
    for (const char* name :
         {"PHOTO.JPG", "photo.Jpeg", "x.DIB", "y.gif", "photo.jpg.bak", "photo.", "a",
          ".hidden.jpg", "dir.jpg/inner.jpg", ".hiddendir/h.bmp", "sub/deeper/z.jpeg"}) {
        Touch(name);
    }
    struct Row {
        int bLower;
        int nKind;
        std::vector<std::string> expected;
    };
    // Each row gives the subfolder switch, the kind and the expected names. Kind 6 takes all the
    // picture extensions here, kind 0 only bmp and dib, kind 2 only gif. Hidden files and hidden
    // folders are taken like any other.
    const Row rows[] = {
        {1,
         6,
         {".hidden.jpg", ".hiddendir/h.bmp", "PHOTO.JPG", "dir.jpg/inner.jpg", "photo.Jpeg",
          "sub/deeper/z.jpeg", "x.DIB", "y.gif"}},
        {0, 6, {".hidden.jpg", "PHOTO.JPG", "photo.Jpeg", "x.DIB", "y.gif"}},
        {1, 0, {".hiddendir/h.bmp", "x.DIB"}},
        {1, 2, {"y.gif"}},
    };
    for (const Row& row : rows) {
        // This empties the previous row's list, so each row's result comes from its own search
        // only.
        ReleaseVInfo();
        UseFolder(dir.path(), row.nKind, row.bLower);
        BuildPictureList();
        std::vector<std::string> relative;
        for (const std::string& path : PictureList()) {
            // Cutting off the folder and the '/' after it leaves names such as
            // "sub/deeper/z.jpeg".
            relative.push_back(path.substr(dir.path().size() + 1));
        }
        // The comparison is sorted, because the test checks which files are taken, not their
        // order.
        EXPECT_EQ(cattest::Sorted(relative), row.expected)
            << "kind " << row.nKind << ", subfolders " << row.bLower;
    }
}

}  // namespace
