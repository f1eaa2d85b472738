// The settings file's symbolic links and what killed writers left beside it: the subjects of a
// POSIX file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/profile.h"
#include "support/test_support.h"

namespace {

using platform::profile::GetInt;
using platform::profile::WriteString;
using vxtest::ReadFile;
using vxtest::TempDir;
using vxtest::WriteFile;

// A settings file that is a link (a dotfile manager's) is written through to its target: the
// link stays, the target changes, atomically with its temporary file beside the target.
TEST(Profile, WritesGoThroughSymbolicLinks) {
    TempDir dir;
    const std::string target = dir / "dotfiles/vellora-dx.ini";
    WriteFile(target, "[SYSTEM]\nREAD_FILE_POS=1\n");
    chmod(target.c_str(), 0600);
    vxtest::MakeDirs(dir / "bin");
    struct Case {
        const char* name;
        std::string link;
        std::string text;  // of the link
    } cases[] = {
        {"absolute link", dir / "bin/abs.ini", target},
        {"relative link", dir / "bin/rel.ini", "../dotfiles/vellora-dx.ini"},
        {"link to a link", dir / "bin/twice.ini", "abs.ini"},
    };
    int pos = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(symlink(c.text.c_str(), c.link.c_str()), 0);
        ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", std::to_string(pos).c_str(), c.link));
        struct stat st {};
        ASSERT_EQ(lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(target), "[SYSTEM]\nREAD_FILE_POS=" + std::to_string(pos) + "\n");
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ++pos;
    }
    // A link whose target does not exist yet makes it.
    ASSERT_EQ(symlink("../dotfiles/new.ini", (dir / "bin/dangling.ini").c_str()), 0);
    ASSERT_TRUE(WriteString("SYSTEM", "A", "1", dir / "bin/dangling.ini"));
    EXPECT_EQ(ReadFile(dir / "dotfiles/new.ini"), "[SYSTEM]\nA=1\n");
    EXPECT_EQ(GetInt("SYSTEM", "A", 0, dir / "bin/dangling.ini"), 1);
}

// What a writer killed mid-write leaves beside the file goes at the next write once it is a
// minute old; a younger one may be another process's write in progress and stays.
TEST(Profile, StaleTemporaryFilesAreRemovedAtTheNextWrite) {
    TempDir dir;
    const std::string ini = dir / "vellora-dx.ini";
    WriteFile(ini, "[SYSTEM]\nA=1\n");
    const time_t now = time(nullptr);
    struct Case {
        const char* name;
        bool folder;
        long age;  // seconds
        bool removed;
    } cases[] = {
        {"vellora-dx.ini.a1B2c3", false, 3600, true},
        {"vellora-dx.ini.Zz9Yy8", false, 61 + 5, true},
        {"vellora-dx.ini.young1", false, 0, false},
        {"vellora-dx.ini.young2", false, 30, false},
        {"vellora-dx.ini.bak", false, 3600, false},
        {"vellora-dx.ini.1234567", false, 3600, false},
        {"vellora-dx.ini.ab-cde", false, 3600, false},
        {"other.ini.a1B2c3", false, 3600, false},
        {"vellora-dx.ini.folder", true, 3600, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (c.folder) {
            vxtest::MakeDirs(path);
        } else {
            WriteFile(path, "[SYSTEM]\nA=");
        }
        struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << c.name;
    }
    ASSERT_TRUE(WriteString("SYSTEM", "A", "2", ini));
    for (const Case& c : cases) EXPECT_EQ(vxtest::FileExists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(ReadFile(ini), "[SYSTEM]\nA=2\n");
}

}  // namespace
