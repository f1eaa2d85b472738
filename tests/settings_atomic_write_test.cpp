#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/vinfo.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "support/test_support.h"

namespace {

// Writes positions as fast as it can until it is killed: straight through the settings
// writer, since the show's own position writes come at most once a second.
pid_t StartWriter(const std::string& ini) {
    pid_t pid = fork();
    if (pid == 0) {
        for (int n = 0;; ++n)
            platform::profile::WriteString("SYSTEM", "READ_FILE_POS", std::to_string(n).c_str(),
                                           ini);
    }
    return pid;
}

TEST(AtomicWrite, KillingAWriterNeverLeavesABrokenSettingsFile) {
    vxtest::TempDir dir;
    vxtest::IniPlace place(dir.path());
    InitVInfo();
    ReadIniFile();
    WriteIniFile();
    const std::string ini = place.ini();
    const char* keys[] = {"CHANGE_SECOND", "PICTURE_FOLDER", "READ_FILE_POS", "SOUND_LOWER_FOLDER"};

    for (int round = 0; round < 25; ++round) {
        pid_t writer = StartWriter(ini);
        ASSERT_GT(writer, 0);
        // Let it get some writes in (the position moves), then kill it wherever it is.
        int seen = platform::profile::GetInt("SYSTEM", "READ_FILE_POS", -1, ini);
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            return platform::profile::GetInt("SYSTEM", "READ_FILE_POS", -1, ini) >
                   seen + 1 + round % 4;
        })) << "the writer made no progress in round "
            << round;
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);

        std::string text = vxtest::ReadFile(ini);
        ASSERT_EQ(text.substr(0, 9), "[SYSTEM]\n") << "round " << round;
        ASSERT_EQ(text.back(), '\n') << "round " << round;
        for (const char* key : keys) {
            ASSERT_NE(text.find(std::string("\n") + key + "="), std::string::npos)
                << key << " missing in round " << round << ":\n"
                << text;
        }
    }
    ReleaseVInfo();
}

}  // namespace
