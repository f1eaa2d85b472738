// Shared set-up of the picture-catalogue tests: a fresh VInfo, a temporary picture folder,
// and every seam put back afterwards.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/vinfo.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/test_support.h"

namespace cattest {

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { InitVInfo(); }

    void TearDown() override {
        ReleaseVInfo();
        InitVInfo();
        SetFileListAllocator(nullptr);
        platform::clock::InstallManualClock(nullptr);
        platform::files::OverrideFileSystemRoot("");
        platform::system::SetMessageBoxAnswerer({});
    }

    // Makes an empty file (and its folders) below the temporary folder.
    void Touch(const std::string& relative) { vxtest::WriteFile(dir / relative, ""); }

    void Symlink(const std::string& target, const std::string& relative) {
        std::error_code error;
        std::filesystem::create_symlink(target, dir / relative, error);
        ASSERT_FALSE(error) << relative << ": " << error.message();
    }

    // Settings of a picture search over the temporary folder.
    void UseFolder(const std::string& folder, int nKind, int bLower, int nMax = 2147483647) {
        VINFO* lpVInfo = GetVInfo();
        std::snprintf(lpVInfo->szPictureFolder, sizeof lpVInfo->szPictureFolder, "%s",
                      folder.c_str());
        lpVInfo->nDisplayFileKind = nKind;
        lpVInfo->bPictureLowerFolder = bLower;
        lpVInfo->nMaxSearchFileNum = nMax;
    }

    // The picture list as it stands; also checks that the slots past the count are null.
    static std::vector<std::string> PictureList() {
        const VINFO* lpVInfo = GetVInfo();
        std::vector<std::string> list;
        for (int i = 0; i < lpVInfo->nPictureCount; ++i) {
            EXPECT_NE(lpVInfo->lpPictureList[i], nullptr) << "slot " << i;
            if (lpVInfo->lpPictureList[i] != nullptr) list.push_back(lpVInfo->lpPictureList[i]);
        }
        return list;
    }

    vxtest::TempDir dir;
};

// The names in a folder in the order the system lists them, taken with plain readdir.
inline std::vector<std::string> ListingOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.push_back(e->d_name);
        }
    }
    closedir(d);
    return names;
}

inline std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace cattest
