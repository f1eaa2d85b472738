/*
 * Sets up and tears down the recorded-music fixture: the recorder goes in before the record is
 * built and comes out only after it is released. Opened picks the quoted paths out of the recorded
 * open commands.
 */
#include "support/recorded_music.h"

#include <cstdio>

#include "platform/messages.h"
#include "support/music_fixtures.h"

namespace vxtest {

void RecordedMusicTest::SetUp() {
    platform::mci::InstallRecorder(&rec);
    platform::messages::Clear();
    InitVInfo();
    v = GetVInfo();
    v->hWnd = CreateMusicWindow();
    v->nMaxSearchFileNum = 1000;
    std::snprintf(v->szSoundFolder, sizeof v->szSoundFolder, "%s", dir.path().c_str());
}

void RecordedMusicTest::TearDown() {
    if (v->fpM3u != nullptr) std::fclose(static_cast<FILE*>(v->fpM3u));
    v->fpM3u = nullptr;
    ReleaseVInfo();
    platform::mci::InstallRecorder(nullptr);
}

std::vector<std::string> RecordedMusicTest::Opened() const {
    std::vector<std::string> paths;
    const std::string head = "open \"";
    for (const std::string& c : rec.commands) {
        // Only commands starting with the open prefix count, and the path runs up to the quote
        // before " alias". For example, open "/tmp/a.mp3" alias m gives /tmp/a.mp3.
        if (c.rfind(head, 0) == 0)
            paths.push_back(c.substr(head.size(), c.find("\" alias") - head.size()));
    }
    return paths;
}

}  // namespace vxtest
