// A package upgrade replaces the executable of a running show (a new file renamed over the old
// one): the show keeps writing its position into the settings file it started with.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/show_fixture.h"

namespace vxe2e {
namespace {

// The names of the settings files in the folder.
std::vector<std::string> IniFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ini") names.push_back(name);
    }
    return names;
}

class ShowUpgradeTest : public ShowTest {};

TEST_F(ShowUpgradeTest, PositionsGoToTheSameFileAfterTheExecutableIsReplaced) {
    ShowFolder folder;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        WriteHalvesBmp(folder.Pictures() + "/" + name, 64, 48, Qt::white, Qt::gray);
    }
    folder.WriteIni({{"CHANGE_SECOND", "1"}});
    ShowProcess show = folder.Start(Display(), {"/s"});
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !folder.IniValue("READ_FILE_POS").empty(); },
                                  std::chrono::seconds(15)))
        << "the show saved no position";

    // cp new vellora-dx.tmp && mv vellora-dx.tmp vellora-dx
    std::filesystem::copy_file(VX_BINARY, folder.Path("vellora-dx.tmp"));
    ASSERT_EQ(std::rename(folder.Path("vellora-dx.tmp").c_str(), folder.Path("vellora-dx").c_str()),
              0);
    const std::string atReplacement = folder.IniValue("READ_FILE_POS");
    EXPECT_TRUE(vxtest::WaitUntil([&] { return folder.IniValue("READ_FILE_POS") != atReplacement; },
                                  std::chrono::seconds(15)))
        << "no position reached vellora-dx.ini after the replacement";
    EXPECT_EQ(IniFiles(folder.Path("")), std::vector<std::string>{"vellora-dx.ini"});
    EXPECT_FALSE(show.EndsWithin(std::chrono::milliseconds(0))) << "the show ended by itself";
}

}  // namespace
}  // namespace vxe2e
