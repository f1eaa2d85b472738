// The files service's folder listing: every name, hidden ones too, with its folder attribute.
#include <gtest/gtest.h>

#include <map>

#include "catalogue_fixture.h"

namespace {

// Each name with whether it is a folder.
std::map<std::string, bool> ListAll(const std::string& path) {
    // The map is keyed by name, so the order in which the folder lists its entries does not
    // matter.
    std::map<std::string, bool> seen;
    platform::files::Directory* d = platform::files::OpenDirectory(path.c_str());
    // EXPECT, not ASSERT, because ASSERT cannot return a value. A failed open returns an empty
    // map, which then also fails the comparison.
    EXPECT_NE(d, nullptr) << path;
    if (d == nullptr) return seen;
    platform::files::DirEntry e;
    while (platform::files::ReadDirectory(d, e)) seen[e.name] = e.bDirectory;
    platform::files::CloseDirectory(d);
    return seen;
}

class CatalogueListing : public cattest::CatalogueTest {};

// Unlike the fixture's ListingOrder, this listing keeps "." and ".."; a dangling link shows as a
// file, not a folder.
TEST_F(CatalogueListing, ReportsFoldersLinksAndHiddenNames) {
    Touch("file.jpg");
    Touch(".hidden.jpg");
    Touch("folder/x");
    Touch(".hiddenfolder/x");
    Symlink(dir / "folder", "linked");
    Symlink(dir / "file.jpg", "filelink.jpg");
    Symlink(dir / "missing", "dangling.jpg");
    const std::map<std::string, bool> expected = {
        {".", true},
        {"..", true},
        {"file.jpg", false},
        {".hidden.jpg", false},
        {"folder", true},
        {".hiddenfolder", true},
        {"linked", true},  // a link counts as what it leads to
        {"filelink.jpg", false},
        {"dangling.jpg", false},
    };
    EXPECT_EQ(ListAll(dir.path()), expected);
}

// DirectoryId is the same for two handles to one folder, whatever path opened them, and differs
// from another folder's id; only == is used on it.
TEST_F(CatalogueListing, LinkAndItsTargetAreOneFolder) {
    Touch("folder/x");
    Symlink(dir / "folder", "linked");
    auto* a = platform::files::OpenDirectory((dir / "folder").c_str());
    auto* b = platform::files::OpenDirectory((dir / "linked").c_str());
    auto* c = platform::files::OpenDirectory(dir.path().c_str());
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(platform::files::DirectoryId(a), platform::files::DirectoryId(b));
    EXPECT_FALSE(platform::files::DirectoryId(a) == platform::files::DirectoryId(c));
    platform::files::CloseDirectory(a);
    platform::files::CloseDirectory(b);
    platform::files::CloseDirectory(c);
}

// OpenDirectory returns null for a plain file just as for a path that does not exist.
TEST_F(CatalogueListing, FilesAndMissingFoldersDoNotOpen) {
    Touch("file.jpg");
    EXPECT_EQ(platform::files::OpenDirectory((dir / "file.jpg").c_str()), nullptr);
    EXPECT_EQ(platform::files::OpenDirectory((dir / "nothing").c_str()), nullptr);
}

}  // namespace
