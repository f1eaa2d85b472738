// "~" in the paths a user writes by hand: the home folder, as a shell reads it, and nothing
// else that merely holds a tilde.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "support/test_support.h"

namespace {

TEST(HomeFolder, ATildeAloneOrBeforeASlashAtTheStartIsTheHomeFolder) {
    const struct {
        const char* home;  // nullptr: unset
        const char* path;
        const char* expanded;
    } cases[] = {
        {"/home/u", "~/Pictures/slides", "/home/u/Pictures/slides"},
        {"/home/u", "~", "/home/u"},
        {"/home/u", "~/", "/home/u/"},
        {"/home/u/", "~/x", "/home/u/x"},
        {"/", "~/x", "/x"},
        {"/", "~", "/"},
        {"/home/u", "~user/x", "~user/x"},
        {"/home/u", "~x", "~x"},
        {"/home/u", "/a/~/b", "/a/~/b"},
        {"/home/u", "x/~", "x/~"},
        {"/home/u", " ~/x", " ~/x"},
        {"/home/u", "", ""},
        {"/home/写真", "~/アルバム", "/home/写真/アルバム"},
        {nullptr, "~/x", "~/x"},
        {"", "~/x", "~/x"},
    };
    for (const auto& c : cases) {
        vxtest::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::files::ExpandHome(c.path), c.expanded)
            << "HOME=" << (c.home != nullptr ? c.home : "(unset)") << " path " << c.path;
    }
}

}  // namespace
