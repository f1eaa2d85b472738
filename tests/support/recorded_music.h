// A test fixture for the music as the show drives it, with the recorder behind the music
// device's interpreter: a fresh record pointing at a temporary music folder, the show's stand-in
// window, and the paths the music opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vinfo.h"
#include "platform/mci.h"
#include "support/test_support.h"

namespace vxtest {

class RecordedMusicTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The paths of the files opened, in order.
    std::vector<std::string> Opened() const;

    platform::mci::Recorder rec;
    TempDir dir;
    VINFO* v = nullptr;
};

}  // namespace vxtest
