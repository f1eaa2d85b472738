// A show window of a given client size with the full-screen set-up and two picture slots,
// made and released around each display test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dd_objects.h"
#include "core/vinfo.h"
#include "display/dd_setup.h"
#include "display/picture_load.h"
#include "platform/gdi.h"
#include "platform/qt/display_internal.h"
#include "platform/qt/qt_app.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/pictures.h"
#include "support/test_support.h"

// The classic frame: 640 x 480 at 16 bits, scaled to the screen.
constexpr platform::window::FrameOptions kClassic{false, false};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::qt::EnsureApplication());
        InitVInfo();
        lpVInfo = GetVInfo();
        hWnd = platform::window::CreateMessageWindow(nullptr);
        platform::window::SetClientSize(hWnd, 640, 480);
        lpVInfo->hWnd = hWnd;
        lpVInfo->hBlackBrush = platform::gdi::CreateSolidBrush(platform::gdi::Rgb(0, 0, 0));
        platform::system::SetMessageBoxAnswerer(
            [this](const platform::system::BoxRequest& request) {
                messages.push_back(request.text);
                return platform::system::IDOK;
            });
    }

    void TearDown() override {
        if (DDClipper != nullptr) {
            DDReleaseWindow();
        } else {
            DDReleaseFullScreen(hWnd);
        }
        platform::gdi::DeleteObject(lpVInfo->hBlackBrush);
        lpVInfo->hBlackBrush = nullptr;
        platform::window::Destroy(hWnd);
        platform::system::SetMessageBoxAnswerer({});
    }

    // The full-screen set-up and the show's two slots.
    void StartFullScreen() {
        ASSERT_EQ(DDInitFullScreen(hWnd), 1);
        ASSERT_EQ(DDCreatePictureSlots(hWnd, 2), 1);
    }

    // The full-screen set-up on a window whose frame is that of a sharp screen of the size.
    void StartSharp(int screenWidth, int screenHeight, bool wide) {
        platform::window::Frame frame =
            platform::window::FrameFor(screenWidth, screenHeight, {true, wide});
        platform::window::SetFrame(hWnd, frame);
        lpVInfo->nScrnWidth = frame.width;
        lpVInfo->nScrnHeight = frame.height;
        StartFullScreen();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir / name;
        vxtest::WriteFile(path, bytes);
        return path;
    }

    VINFO* lpVInfo = nullptr;
    HWND hWnd = nullptr;
    vxtest::TempDir dir;
    std::vector<std::string> messages;
};
