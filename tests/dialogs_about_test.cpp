// The about dialog, opened from the settings dialog's help button: its link labels (look,
// single and double clicks through the URL seam) and the ways of closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "dialogs/about_dialog.h"
#include "dialogs/config_dialog.h"
#include "dialogs/dialog_ids.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "support/dialog_driver.h"
#include "support/test_support.h"

namespace {

using platform::dialog::IDCANCEL;
using platform::dialog::IDOK;
using vxtest::Ctl;
using vxtest::ModalScript;
using vxtest::Named;

// A double click as the window system delivers it: press, release, press (which Qt follows
// with a double-click event), release.
void DoubleClick(QWidget* widget) {
    // The point is mapped into the top-level widget's coordinates because mouseDClick is sent to
    // that widget's QWindow, and only the top-level widget has one; the label's own coordinates
    // would land elsewhere in the window.
    QWidget* top = widget->window();
    QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

// Each test gets its own temporary folder for the settings file, and a URL opener that records
// every URL in `opened` instead of launching anything, so the tests can compare exact lists of
// opens.
class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::EnsureQt();
        // The opener returns true, so the dialog sees each open succeed; the lambda captures
        // `this`, which is why TearDown must clear it before the fixture is destroyed.
        platform::system::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { platform::system::SetUrlOpener({}); }

    // Opens the about dialog through the settings dialog's help button, runs `inAbout` in it
    // and `close` to end it, then checks the settings dialog is still there and cancels it.
    void ThroughHelp(const std::function<void(QWidget*)>& inAbout,
                     const std::function<void(QWidget*)>& close) {
        // Stays false unless the third step ran, so a close that ended the settings dialog too, or
        // never returned to it, fails the final check.
        bool backInSettings = false;
        ModalScript script;
        script
            .Then("ConfigDialog",
                  [](QWidget* dialog) { vxtest::Click(Named<QPushButton>(dialog, Ctl(IDC_HELP))); })
            .Then("AboutDialog",
                  [&](QWidget* about) {
                      inAbout(about);
                      // Checked after `inAbout`, so every link case also shows that clicking a
                      // link does not close the about dialog.
                      EXPECT_TRUE(about->isVisible()) << "opening a link leaves the dialog open";
                      close(about);
                  })
            .Then("ConfigDialog", [&](QWidget* dialog) {
                backInSettings = true;
                vxtest::Click(Named<QPushButton>(dialog, Ctl(IDCANCEL)));
            });
        // The three steps are chained with Then in the order the dialogs are expected to come up:
        // settings, about, then settings again.
        script.Run([] { ShowConfigDialog(nullptr); });
        EXPECT_TRUE(backInSettings);
    }

    vxtest::TempDir dir;
    vxtest::IniPlace place{dir.path()};
    std::vector<std::string> opened;
};

// Looking at the dialog and closing it with OK must open nothing, which the empty `opened` at the
// end confirms.
TEST_F(AboutDialogTest, ShowsTheProductAndLinkLabelsLookLikeLinks) {
    ThroughHelp(
        [&](QWidget* about) {
            EXPECT_EQ(about->windowTitle().toStdString(), "バージョン情報");
            EXPECT_EQ(Named<QLabel>(about, "product")->text().toStdString(), "Vellora-DX Ver 0.01");
            // The labels must fill their background with the application's window colour, so this
            // colour is read once and compared with each label's palette below.
            QColor face = QApplication::palette().color(QPalette::Window);
            for (const char* name : {Ctl(IDC_URL_LINK), Ctl(IDC_MAIL_LINK)}) {
                auto* label = Named<QLabel>(about, name);
                EXPECT_TRUE(label->font().underline()) << name;
                EXPECT_EQ(label->font().family(), about->font().family()) << name;
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << name;
                EXPECT_TRUE(label->autoFillBackground()) << name;
                EXPECT_EQ(label->palette().color(QPalette::Window), face) << name;
                // Painted, the text is blue: look for pure blue pixels in a rendering.
                QImage image = label->grab().toImage();
                // The scan stops at the first pixel that is exactly (0, 0, 255); antialiased glyph
                // edges blend with the background, so only some pixel, not every text pixel, has
                // to be pure blue.
                bool blue = false;
                for (int y = 0; y < image.height() && !blue; ++y) {
                    for (int x = 0; x < image.width() && !blue; ++x)
                        blue = image.pixelColor(x, y) == QColor(0, 0, 255);
                }
                EXPECT_TRUE(blue) << name;
            }
            EXPECT_TRUE(Named<QLabel>(about, Ctl(IDC_URL_LINK))->text().startsWith("URL : "));
            EXPECT_TRUE(Named<QLabel>(about, Ctl(IDC_MAIL_LINK))->text().startsWith("Mail : "));
        },
        [](QWidget* about) { vxtest::Click(Named<QPushButton>(about, Ctl(IDOK))); });
    EXPECT_TRUE(opened.empty());
}

// One gesture on one link label: `label` is the label's object name, `act` performs the gesture,
// and `expected` is the exact list of URLs the opener must have received, in order, empty when
// nothing may open.
struct LinkCase {
    const char* name;
    const char* label;
    void (*act)(QWidget* label);
    std::vector<std::string> expected;
};
// Lets gtest print a case by its name rather than as raw bytes when an expectation fails.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// A double click is expected to open its target once, while two separate clicks open it twice, and
// a right click opens nothing.
const LinkCase kLinkCases[] = {
    {"web_click", Ctl(IDC_URL_LINK), [](QWidget* label) { vxtest::Click(label); }, {kMakerWebPage}},
    {"mail_click",
     Ctl(IDC_MAIL_LINK),
     [](QWidget* label) { vxtest::Click(label); },
     {kMakerMailTo}},
    {"web_double_click", Ctl(IDC_URL_LINK), DoubleClick, {kMakerWebPage}},
    {"mail_double_click", Ctl(IDC_MAIL_LINK), DoubleClick, {kMakerMailTo}},
    {"two_separate_clicks",
     Ctl(IDC_URL_LINK),
     [](QWidget* label) {
         vxtest::Click(label);
         vxtest::Click(label);
     },
     {kMakerWebPage, kMakerWebPage}},
    {"right_click",
     Ctl(IDC_URL_LINK),
     [](QWidget* label) { QTest::mouseClick(label, Qt::RightButton); },
     {}},
};

class LinkTest : public AboutDialogTest, public ::testing::WithParamInterface<LinkCase> {};

// The lambdas capture nothing yet call GetParam, which works because GetParam is a static member
// of WithParamInterface.
TEST_P(LinkTest, OpensTheTargetOncePerClick) {
    ThroughHelp([](QWidget* about) { GetParam().act(Named<QLabel>(about, GetParam().label)); },
                [](QWidget* about) { vxtest::Click(Named<QPushButton>(about, Ctl(IDOK))); });
    EXPECT_EQ(opened, GetParam().expected);
}

// The generator names each test after its case, so case names must stay unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    void (*close)(QWidget* about);
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

// Every way of closing must bring back the settings dialog, which ThroughHelp checks before
// cancelling it.
const CloseCase kCloseCases[] = {
    {"ok", [](QWidget* about) { vxtest::Click(Named<QPushButton>(about, Ctl(IDOK))); }},
    {"enter", [](QWidget* about) { QTest::keyClick(about, Qt::Key_Return); }},
    {"escape", [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); }},
    {"close_box", [](QWidget* about) { about->close(); }},
};

class CloseTest : public AboutDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ReturnsToTheSettingsDialog) {
    // The empty first step means only the closing gesture is tested.
    ThroughHelp([](QWidget*) {}, GetParam().close);
    EXPECT_TRUE(opened.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, ReopensWithTheSameLook) {
    // Counts how many times the about dialog came up; the loop appends two rounds of steps before
    // the script runs.
    int rounds = 0;
    ModalScript script;
    script.Then("ConfigDialog",
                [](QWidget* dialog) { vxtest::Click(Named<QPushButton>(dialog, Ctl(IDC_HELP))); });
    for (int i = 0; i < 2; ++i) {
        script
            .Then("AboutDialog",
                  [&](QWidget* about) {
                      ++rounds;
                      // Checked on both openings, so the link look must be applied again each time
                      // the dialog is created.
                      EXPECT_TRUE(Named<QLabel>(about, Ctl(IDC_MAIL_LINK))->font().underline());
                      vxtest::Click(Named<QLabel>(about, Ctl(IDC_MAIL_LINK)));
                      QTest::keyClick(about, Qt::Key_Escape);
                  })
            .Then("ConfigDialog", [i](QWidget* dialog) {
                vxtest::Click(Named<QPushButton>(dialog, i == 0 ? Ctl(IDC_HELP) : Ctl(IDCANCEL)));
            });
    }
    script.Run([] { ShowConfigDialog(nullptr); });
    EXPECT_EQ(rounds, 2);
    // One mail open per round, two in all.
    EXPECT_EQ(opened, (std::vector<std::string>{kMakerMailTo, kMakerMailTo}));
}

// No fixture here, so no URL opener is installed; the about dialog is run straight through
// DialogBoxParam with AboutDialogProc instead of through the settings dialog.
TEST(AboutDialogStandalone, EndsWithTheButtonItWasClosedBy) {
    vxtest::EnsureQt();
    ModalScript script;
    script.Then("AboutDialog", [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); });
    // Starts at 0, so a run that never stores a result fails the comparison below.
    intptr_t result = 0;
    script.Run([&] {
        result = platform::dialog::DialogBoxParam(nullptr, platform::dialog::IDD_ABOUT, nullptr,
                                                  AboutDialogProc, 0);
    });
    EXPECT_EQ(result, 2);
}

}  // namespace
