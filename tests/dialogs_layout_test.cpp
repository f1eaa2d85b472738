// The dialogs' layouts as drawn offscreen: every text fits its control, no two visible
// controls overlap, page controls stay inside the tab's page area. With VX_SCREENSHOT_DIR set
// the test also saves a picture of each settings page and of the about dialog there
// (scripts/screenshots.sh fills docs/screenshots/ that way).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// The visible controls that carry text or take input; the frame and the tab control contain
// others by design and are left out.
std::vector<QWidget*> VisibleControls(QWidget* dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children are gathered, so every geometry is in the dialog's own coordinates,
        // which the overlap and page-area checks compare against; whatever is hidden at the time
        // of the call is skipped, so after each tab switch only what is shown then is measured.
        if (!child->isVisible() || qobject_cast<QGroupBox*>(child) ||
            qobject_cast<QTabWidget*>(child))
            continue;
        controls.push_back(child);
    }
    return controls;
}

std::string Name(QWidget* widget) {
    return widget->objectName().toStdString();
}

void ExpectTextsFit(QWidget* dialog) {
    for (QWidget* control : VisibleControls(dialog)) {
        // Metrics come from the control's own font, so a control with a different font is measured
        // in that font.
        QFontMetrics metrics(control->font());
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->text().isEmpty()) continue;
            // The width is taken from the contents rectangle, which leaves out frame and margins;
            // for example, a text 120 px wide needs at least 120 px there, measured as one line.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                << Name(label);
            EXPECT_LE(metrics.height(), label->contentsRect().height()) << Name(label);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            // The size hint counts the indicator and its spacing as well as the text, so it is
            // compared with the box width rather than the bare text advance.
            EXPECT_LE(box->sizeHint().width(), box->width()) << Name(box);
            EXPECT_LE(metrics.height(), box->height()) << Name(box);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            // The button needs 8 px of slack across and 4 px down for its frame: a text 60 px wide
            // needs a button at least 68 px wide.
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + 8, button->width())
                << Name(button);
            EXPECT_LE(metrics.height() + 4, button->height()) << Name(button);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The option is filled from the combo's own state, so the style reports the edit field
            // without the arrow part.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, combo);
            // Every item is checked, not just the current one, since any of them can be the one
            // shown.
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_LE(metrics.horizontalAdvance(combo->itemText(i)), field.width())
                    << Name(combo) << " item " << combo->itemText(i).toStdString();
            }
        }
    }
}

void ExpectNoOverlap(QWidget* dialog) {
    std::vector<QWidget*> controls = VisibleControls(dialog);
    // Each pair is checked once, with j starting past i: 4 controls give 6 comparisons.
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(dialog->rect().contains(controls[i]->geometry()))
            << Name(controls[i]) << " leaves the dialog";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            // QRect::intersects is false for rectangles that only abut, so neighbouring controls
            // may touch.
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << Name(controls[i]) << " overlaps " << Name(controls[j]);
        }
    }
}

// Page controls lie in the tab control's page area, below its tabs.
void ExpectInsidePageArea(QWidget* dialog, const std::vector<int>& ids) {
    auto* tabs = Named<QTabWidget>(dialog, Ctl(IDC_TAB));
    // The page area is the tab widget's rectangle with the tab bar's height cut off its top.
    QRect area = tabs->geometry().adjusted(0, tabs->tabBar()->height(), 0, 0);
    // The bar's preferred width must fit the widget, so every tab shows without scroll buttons.
    EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width()) << "all five tabs show";
    EXPECT_EQ(tabs->count(), 5);
    for (int id : ids) {
        QWidget* control = Named<QWidget>(dialog, Ctl(id));
        EXPECT_TRUE(area.contains(control->geometry()))
            << Name(control) << " outside the page area";
    }
}

void Save(QWidget* dialog, const std::string& name) {
    const char* folder = std::getenv("VX_SCREENSHOT_DIR");
    // Without the variable, or with it empty, nothing is saved and nothing is checked.
    if (folder == nullptr || folder[0] == '\0') return;
    // grab renders the dialog into a pixmap; save picks the format from the file's extension.
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(std::string(folder) + "/" + name)))
        << name;
}

// Row k lists the ids of the controls on tab k, in the order the loop below visits the tabs.
const std::vector<int> kPageControls[5] = {
    {1006, 1031, 1007, 1024, 1043, 1044, 1011, 1021, 1010, 1022, 1013, 1023, 1020, 1025, 1033,
     1041},
    {1040, 1026, 1009},
    {1004, 1003, 1027, 1008},
    {1014, 1005, 1028, 1015, 1018, 1029, 1019, 1030},
    {1046, 1047, 1048, 1049, 1050},
};
// Each name pairs with the row of the same index above.
const char* const kPageFiles[5] = {"settings-0-system.png", "settings-1-effect.png",
                                   "settings-2-picture-folder.png", "settings-3-music-folder.png",
                                   "settings-4-display.png"};

TEST(DialogLayout, SettingsPagesAndAboutDialogShowEverythingWhole) {
    vxtest::TempDir dir;
    // The settings file is written at place.ini() inside the temporary folder, so the test does
    // not depend on existing settings.
    vxtest::IniPlace place(dir.path());
    // Folders long enough to show how the edit boxes scroll.
    vxtest::WriteFile(
        place.ini(),
        "[SYSTEM]\nPICTURE_FOLDER=/home/user/写真/2026年/旅行\nPICTURE_LOWER_FOLDER=1\n"
        "SOUND_FOLDER=/home/user/音楽\nSOUND_MEDIA=7\nAFTER_IMAGE=1\n"
        "[DISPLAY]\nSHARP=1\nWIDE=0\n");
    // The steps are listed in the order the dialogs are expected to appear: settings, about, then
    // settings again.
    ModalScript script;
    script
        .Then("ConfigDialog",
              [&](QWidget* dialog) {
                  auto* tabs = Named<QTabWidget>(dialog, Ctl(IDC_TAB));
                  QTabBar* bar = tabs->tabBar();
                  for (int page = 0; page < 5; ++page) {
                      // Each tab is switched by a click at its centre, as a user would, before the
                      // checks run on the page it shows.
                      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
                      // Failures from the checks below are tagged with the page number.
                      SCOPED_TRACE("page " + std::to_string(page));
                      ExpectTextsFit(dialog);
                      ExpectNoOverlap(dialog);
                      ExpectInsidePageArea(dialog, kPageControls[page]);
                      Save(dialog, kPageFiles[page]);
                  }
                  // The next step expects this click to open the about dialog.
                  vxtest::Click(Named<QPushButton>(dialog, Ctl(IDC_HELP)));
              })
        .Then("AboutDialog",
              [&](QWidget* about) {
                  SCOPED_TRACE("about");
                  ExpectTextsFit(about);
                  ExpectNoOverlap(about);
                  Save(about, "about.png");
                  // OK closes the about dialog, handing control back to the settings dialog for
                  // the last step, where Cancel closes it.
                  vxtest::Click(Named<QPushButton>(about, Ctl(IDOK)));
              })
        .Then("ConfigDialog",
              [](QWidget* dialog) { vxtest::Click(Named<QPushButton>(dialog, Ctl(IDCANCEL))); });
    script.Run([] { ShowConfigDialog(nullptr); });
}

// The folder chooser and the message boxes come from Qt: their own texts are Japanese too,
// whatever the locale the program runs in.
TEST(DialogLayout, QtSuppliedTextsAreJapanese) {
    vxtest::EnsureQt();
    std::vector<QString> buttons;
    std::string chosen;
    ModalScript chooser;
    // The chooser's button texts are collected, then the chooser is rejected so BrowseForFolder
    // returns.
    chooser.Then("folderBrowser", [&](QWidget* browser) {
        for (auto* button : browser->findChildren<QPushButton*>())
            buttons.push_back(button->text());
        static_cast<QDialog*>(browser)->reject();
    });
    chooser.Run([&] { platform::system::BrowseForFolder(nullptr, "フォルダ", "/", chosen); });
    // The test passes if any of the chooser's push buttons reads キャンセル.
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QString("キャンセル")), buttons.end())
        << "the chooser's Cancel button is not in Japanese";
}

}  // namespace
