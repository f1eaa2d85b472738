// --help and --version of the real program: answered on standard output with status 0 before
// anything else runs (no window system, no settings, no folder made).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with one argument in a bare environment whose home and configuration
// folders are the test's own.
Answer Ask(const std::string& arg, const vxtest::TempDir& dir) {
    std::string command = "env -i HOME='" + dir.path() + "/home' XDG_CONFIG_HOME='" + dir.path() +
                          "/config' DISPLAY=:99999 QT_QPA_PLATFORM=xcb '" + VX_BINARY + "' '" +
                          arg + "' 2>'" + dir.path() + "/err'";
    Answer answer;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return answer;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) answer.out.append(buffer, n);
    int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.err = vxtest::ReadFile(dir / "err");
    return answer;
}

TEST(InfoRequests, AnswerOnStandardOutputWithStatus0AndTouchNothing) {
    struct Case {
        const char* arg;
        const char* starts;
    } cases[] = {
        {"--help", "使い方: vellora-dx"},
        {"-h", "使い方: vellora-dx"},
        {"--version", "Vellora-DX 0.01 ("},
        {"-V", "Vellora-DX 0.01 ("},
    };
    for (const Case& c : cases) {
        vxtest::TempDir dir;
        Answer answer = Ask(c.arg, dir);
        EXPECT_EQ(answer.status, 0) << c.arg;
        EXPECT_EQ(answer.out.rfind(c.starts, 0), 0u) << c.arg << ": " << answer.out;
        EXPECT_EQ(answer.err, "") << c.arg;
        EXPECT_FALSE(std::filesystem::exists(dir / "config")) << c.arg;
        EXPECT_FALSE(std::filesystem::exists(dir / "home")) << c.arg;
    }
}

// Only the exact words ask: any other first argument keeps the first-letter rule.
TEST(InfoRequests, OtherSpellingsKeepTheFirstLetterRule) {
    for (const char* arg : {"-v", "/h", "--helpme", "-H"}) {
        vxtest::TempDir dir;
        Answer answer = Ask(arg, dir);
        EXPECT_EQ(answer.status, 0) << arg;
        EXPECT_EQ(answer.out, "") << arg;
    }
}

}  // namespace
