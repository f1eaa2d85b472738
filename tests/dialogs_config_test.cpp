// The settings dialog driven through its real widgets (offscreen): what it opens with, what OK
// writes, what Cancel leaves alone, the root-folder warnings and the folder browsers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/vellora.h"
#include "core/vinfo.h"
#include "dialogs/config_dialog.h"
#include "dialogs/dialog_ids.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "support/dialog_driver.h"
#include "support/test_support.h"

namespace {

using platform::dialog::IDCANCEL;
using platform::dialog::IDOK;
using platform::system::BoxRequest;
using vxtest::Ctl;
using vxtest::ModalScript;
using vxtest::Named;

// The values of a section, in file order.
std::vector<std::pair<std::string, std::string>> SectionValues(const std::string& text,
                                                               const std::string& section) {
    // Parses INI text line by line into key and value pairs of one section, keeping duplicates and
    // file order, so tests can compare exact sequences and count keys.
    std::vector<std::pair<std::string, std::string>> values;
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Dropping a trailing carriage return lets CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Any line beginning with '[' switches section, and only an exact header match turns
            // collection on, so "[SYSTEM] " with a trailing blank would not count.
            inSection = line == "[" + section + "]";
            continue;
        }
        // Split at the first '=' with no trimming: "A=b=c" gives key "A" and value "b=c", and
        // "CHANGE_SECOND = 20" gives key "CHANGE_SECOND " and value " 20".
        size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return values;
}

std::vector<std::pair<std::string, std::string>> SystemValues(const std::string& text) {
    return SectionValues(text, "SYSTEM");
}

std::vector<std::pair<std::string, std::string>> DisplayValues(const std::string& text) {
    return SectionValues(text, "DISPLAY");
}

// The first matching key wins; "<missing>" sets an absent key apart from one written with an empty
// value.
std::string Value(const std::string& text, const std::string& key) {
    for (const auto& [name, value] : SystemValues(text)) {
        if (name == key) return value;
    }
    return "<missing>";
}

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The selected text of a combo or list box, "" when nothing is selected.
std::string Selected(QWidget* dialog, const std::string& name) {
    // The control may be a combo box or a list widget; a combo is looked up first, and a combo
    // with index -1 counts as no selection.
    if (auto* combo = dialog->findChild<QComboBox*>(QString::fromStdString(name))) {
        return combo->currentIndex() < 0 ? "" : combo->currentText().toStdString();
    }
    auto* list = Named<QListWidget>(dialog, name);
    QList<QListWidgetItem*> selected = list->selectedItems();
    // For a list, only the first selected item is reported.
    return selected.isEmpty() ? "" : selected.front()->text().toStdString();
}

// Chooses an item by its text, as a user picking it from the list would.
void Choose(QWidget* dialog, const std::string& name, const std::string& text) {
    // An ASSERT in this helper returns from the helper only; the calling test goes on, with the
    // failure recorded.
    QString wanted = QString::fromStdString(text);
    if (auto* combo = dialog->findChild<QComboBox*>(QString::fromStdString(name))) {
        int index = combo->findText(wanted);
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        // setCurrentIndex emits currentIndexChanged but not activated, the signal for a user's
        // choice, so it is emitted here by hand to reach whatever the dialog does on a real pick.
        emit combo->activated(index);
        return;
    }
    auto* list = Named<QListWidget>(dialog, name);
    QList<QListWidgetItem*> found = list->findItems(wanted, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    // visualItemRect is in viewport coordinates, which is why the click is sent to the viewport;
    // the click goes through the list's own mouse handling, so the list must be on the shown page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

void ClickButton(QWidget* dialog, const char* name) {
    vxtest::Click(Named<QPushButton>(dialog, name));
}

// Clicks the tab at the centre of its rectangle, so the page switch goes through the same path as
// a user's click; pages are numbered 0 to 4.
void ChooseTab(QWidget* dialog, int page) {
    auto* tabs = Named<QTabWidget>(dialog, Ctl(IDC_TAB));
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Clicks the box of a check box: it takes clicks on its box and label only, and a short label
// ends left of the control's centre.
void Tick(QCheckBox* box) {
    // The click lands in a square the height of the control at its left edge: a box 20 pixels tall
    // is clicked at (10, 10).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

bool Shown(QWidget* dialog, int id) {
    // isVisible is true only when the widget and all its ancestors are shown, so a control on a
    // hidden page reads false.
    return Named<QWidget>(dialog, Ctl(id))->isVisible();
}

// The control ids of each page, indexed by page number; ExpectPage and TabsSwitchThePages check
// only the ids listed here.
const std::vector<int> kPageControls[5] = {
    {1006, 1031, 1007, 1024, 1043, 1044, 1011, 1021, 1010, 1022, 1013, 1023, 1020, 1025, 1033,
     1041},
    {1040, 1026, 1009},
    {1004, 1003, 1027, 1008},
    {1014, 1005, 1028, 1015, 1018, 1029, 1019, 1030},
    {1046, 1047, 1048, 1049, 1050},
};

// Exactly the controls of the page are visible among all page controls.
void ExpectPage(QWidget* dialog, int page) {
    // Every page's controls are checked, not just the current page's, so a control left visible
    // from another page fails as well.
    for (int p = 0; p < 5; ++p) {
        for (int id : kPageControls[p])
            EXPECT_EQ(Shown(dialog, id), p == page) << "control " << id << " on page " << page;
    }
    EXPECT_EQ(Named<QTabWidget>(dialog, Ctl(IDC_TAB))->currentIndex(), page);
}

class ConfigDialogTest : public ::testing::Test {
protected:
    // Message boxes go to the answerer: each request is recorded in `boxes`, then answered from
    // the front of `answers`. When no answer is left, the box counts as a failure and is answered
    // with IDCANCEL.
    void SetUp() override {
        vxtest::EnsureQt();
        platform::system::SetMessageBoxAnswerer([this](const BoxRequest& request) {
            boxes.push_back(request);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected message box: " << request.caption;
                return static_cast<int>(platform::system::IDCANCEL);
            }
            int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    void TearDown() override { platform::system::SetMessageBoxAnswerer({}); }

    void WriteIni(const std::string& text) { vxtest::WriteFile(place.ini(), text); }
    std::string Ini() const {
        // "<no file>" lets a test assert that the settings file was never created.
        return vxtest::FileExists(place.ini()) ? vxtest::ReadFile(place.ini()) : "<no file>";
    }
    void Run(ModalScript& script) {
        script.Run([] { ShowConfigDialog(nullptr); });
    }

    // Members are built in declaration order, so `dir` must stay above `place`, which is built
    // from its path.
    vxtest::TempDir dir;
    vxtest::IniPlace place{dir.path()};
    std::vector<BoxRequest> boxes;
    std::vector<int> answers;
};

// Without a settings file the dialog opens on the built-in defaults and the first page, and
// cancelling must not create the file.
TEST_F(ConfigDialogTest, OpensWithoutIniOnTheDefaultsAndTheSystemPage) {
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Vellora-DX の設定");
        auto* tabs = Named<QTabWidget>(dialog, Ctl(IDC_TAB));
        ASSERT_EQ(tabs->count(), 5);
        QStringList tabTexts;
        for (int i = 0; i < 5; ++i) tabTexts << tabs->tabText(i);
        EXPECT_EQ(tabTexts,
                  QStringList({"システム", "エフェクト", "画像フォルダ", "音楽フォルダ", "画面"}));
        ExpectPage(dialog, 0);

        const std::map<std::string, std::string> expected = {
            {Ctl(IDC_DISPLAY_ORDER), "名前順(前回の続き)"},
            {Ctl(IDC_DISPLAY_FILE_KIND), "BMP(DIB)/JPG"},
            {Ctl(IDC_DRAW_POSITION), "中央"},
            {Ctl(IDC_CHANGE_SECOND), "５秒"},
            {Ctl(IDC_DRAW_SPEED), "普通"},
            {Ctl(IDC_POSE_SECOND), "２秒"},
            {Ctl(IDC_MAX_SEARCH_FILE_NUM), "200"},
            {Ctl(IDC_PRINT_FILENAME), "左上に表示"},
            {Ctl(IDC_EFFECT), "スライド"},
            {Ctl(IDC_SOUND_MEDIA), "演奏しない"},
            {Ctl(IDC_SOUND_ORDER), "名前順"},
        };
        // Each list's selected text is compared by the control's object name, and the name is
        // printed on a mismatch.
        for (const auto& [name, text] : expected) EXPECT_EQ(Selected(dialog, name), text) << name;
        for (const char* box :
             {Ctl(IDC_PICTURE_LOWER_FOLDER), Ctl(IDC_AFTER_IMAGE), Ctl(IDC_SOUND_LOWER_FOLDER)})
            EXPECT_FALSE(Named<QCheckBox>(dialog, box)->isChecked()) << box;
        // The display switches are on unless the file turns them off.
        for (const char* box : {Ctl(IDC_SHARP), Ctl(IDC_WIDE)})
            EXPECT_TRUE(Named<QCheckBox>(dialog, box)->isChecked()) << box;
        EXPECT_EQ(Named<QLineEdit>(dialog, Ctl(IDC_PICTURE_FOLDER))->text(), "");
        EXPECT_EQ(Named<QLineEdit>(dialog, Ctl(IDC_SOUND_FOLDER))->text(), "");
        ClickButton(dialog, Ctl(IDCANCEL));
    });
    Run(script);
    EXPECT_EQ(Ini(), "<no file>") << "opening and cancelling must not create the file";
}

TEST_F(ConfigDialogTest, ListsHoldTheirItemsInOrder) {
    // Keyed by object name; map order does not matter, each control is checked on its own.
    const std::map<std::string, QStringList> expected = {
        {Ctl(IDC_DISPLAY_ORDER), {"名前順", "名前順(前回の続き)", "ランダム"}},
        {Ctl(IDC_DISPLAY_FILE_KIND),
         {"BMP(DIB)", "JPG", "GIF", "BMP(DIB)/JPG", "BMP(DIB)/GIF", "JPG/GIF", "全ての画像形式"}},
        {Ctl(IDC_DRAW_POSITION), {"中央", "ランダム"}},
        {Ctl(IDC_CHANGE_SECOND),
         {"１秒", "２秒", "３秒", "４秒", "５秒", "１０秒", "２０秒", "３０秒", "４０秒", "５０秒",
          "６０秒"}},
        {Ctl(IDC_DRAW_SPEED), {"低速", "やや低速", "普通", "やや高速", "高速"}},
        {Ctl(IDC_POSE_SECOND), {"なし", "１秒", "２秒", "３秒", "４秒", "５秒"}},
        {Ctl(IDC_MAX_SEARCH_FILE_NUM),
         {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1500", "2000",
          "2500", "3000", "3500", "4000", "4500", "5000", "無制限"}},
        {Ctl(IDC_PRINT_FILENAME), {"表示しない", "左上に表示"}},
        {Ctl(IDC_EFFECT), {"スライド", "ワイプ イン(→)", "クロスフェード"}},
        {Ctl(IDC_SOUND_MEDIA),
         {"演奏しない", "WAVE", "WAVE/MID", "WAVE/MP3", "MID", "MID/MP3", "MP3", "WAVE/MID/MP3",
          "M3U", "音楽CD", "すべての音楽ファイル (WAVE・MIDI・MP3・OGG・FLAC・Opus)"}},
        {Ctl(IDC_SOUND_ORDER), {"名前順", "ランダム"}},
    };
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        for (const auto& [name, items] : expected) {
            QString qname = QString::fromStdString(name);
            // The test does not rely on which controls are combos and which are lists, and tries
            // both.
            if (auto* combo = dialog->findChild<QComboBox*>(qname)) {
                EXPECT_EQ(Items(combo), items) << name;
            } else {
                EXPECT_EQ(Items(Named<QListWidget>(dialog, name)), items) << name;
            }
        }
        ClickButton(dialog, Ctl(IDCANCEL));
    });
    Run(script);
}

// From a value in the file to the item the dialog opens on, and (after an optional choice)
// to the value OK saves.
struct ListRule {
    const char* name;
    const char* key;
    const char* fileValue;
    const char* control;
    const char* opensOn;  // "" for no selection
    const char* choose;   // nullptr: confirm as opened
    const char* saved;
};
void PrintTo(const ListRule& c, std::ostream* os) {
    *os << c.name;
}

// An unlisted number opens on the next larger item (7 seconds on １０秒, 150 files on 200) and saves
// that item's value. 無制限 saves INT_MAX, and INT_MAX read back selects 無制限. Out-of-range speeds and
// effects fall back to 普通 and スライド. For the "direct" rows, the saved value is the item's index,
// and a value outside the list opens with nothing selected and saves -1.
const ListRule kListRules[] = {
    {"change_second_unlisted", "CHANGE_SECOND", "7", Ctl(IDC_CHANGE_SECOND), "１０秒", nullptr,
     "10"},
    {"change_second_listed", "CHANGE_SECOND", "40", Ctl(IDC_CHANGE_SECOND), "４０秒", nullptr,
     "40"},
    {"max_search_unlisted", "MAX_SEARCH_FILE_NUM", "150", Ctl(IDC_MAX_SEARCH_FILE_NUM), "200",
     nullptr, "200"},
    {"max_search_no_limit", "MAX_SEARCH_FILE_NUM", "150", Ctl(IDC_MAX_SEARCH_FILE_NUM), "200",
     "無制限", "2147483647"},
    {"max_search_limit_read_back", "MAX_SEARCH_FILE_NUM", "2147483647",
     Ctl(IDC_MAX_SEARCH_FILE_NUM), "無制限", nullptr, "2147483647"},
    {"draw_speed_out_of_range", "DRAW_SPEED", "7", Ctl(IDC_DRAW_SPEED), "普通", nullptr, "2"},
    {"draw_speed_choice", "DRAW_SPEED", "2", Ctl(IDC_DRAW_SPEED), "普通", "高速", "4"},
    {"effect_wipe", "EFFECT", "1", Ctl(IDC_EFFECT), "ワイプ イン(→)", nullptr, "1"},
    {"effect_other_value", "EFFECT", "5", Ctl(IDC_EFFECT), "スライド", nullptr, "0"},
    {"effect_choice", "EFFECT", "0", Ctl(IDC_EFFECT), "スライド", "ワイプ イン(→)", "1"},
    {"effect_fade", "EFFECT", "2", Ctl(IDC_EFFECT), "クロスフェード", nullptr, "2"},
    {"effect_fade_choice", "EFFECT", "1", Ctl(IDC_EFFECT), "ワイプ イン(→)", "クロスフェード", "2"},
    {"direct_outside", "DISPLAY_FILE_KIND", "9", Ctl(IDC_DISPLAY_FILE_KIND), "", nullptr, "-1"},
    {"direct_negative", "SOUND_MEDIA", "-3", Ctl(IDC_SOUND_MEDIA), "", nullptr, "-1"},
    {"direct_outside_then_chosen", "DISPLAY_FILE_KIND", "9", Ctl(IDC_DISPLAY_FILE_KIND), "", "GIF",
     "2"},
    {"direct_listed", "SOUND_MEDIA", "8", Ctl(IDC_SOUND_MEDIA), "M3U", nullptr, "8"},
    {"all_music_read", "SOUND_MEDIA", "10", Ctl(IDC_SOUND_MEDIA),
     "すべての音楽ファイル (WAVE・MIDI・MP3・OGG・FLAC・Opus)", nullptr, "10"},
    {"all_music_chosen", "SOUND_MEDIA", "0", Ctl(IDC_SOUND_MEDIA), "演奏しない",
     "すべての音楽ファイル (WAVE・MIDI・MP3・OGG・FLAC・Opus)", "10"},
    {"pose_second", "POSE_SECOND", "0", Ctl(IDC_POSE_SECOND), "なし", "５秒", "5"},
};

class ListRuleTest : public ConfigDialogTest, public ::testing::WithParamInterface<ListRule> {};

TEST_P(ListRuleTest, OpensOnTheItemAndSavesItsValue) {
    const ListRule& rule = GetParam();
    // Only the one key is written; every other setting opens on its default.
    WriteIni(std::string("[SYSTEM]\n") + rule.key + "=" + rule.fileValue + "\n");
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        EXPECT_EQ(Selected(dialog, rule.control), rule.opensOn);
        if (rule.choose != nullptr) {
            // Choose clicks list items with the mouse, so the control's page must be shown first:
            // the effect list is on page 1, the music kinds on page 3, and every other chosen
            // control on page 0. A rule that picks from another page needs this choice extended.
            ChooseTab(dialog, std::string(rule.control) == Ctl(IDC_EFFECT)
                                  ? 1
                                  : (std::string(rule.control) == Ctl(IDC_SOUND_MEDIA) ? 3 : 0));
            Choose(dialog, rule.control, rule.choose);
        }
        ClickButton(dialog, Ctl(IDOK));
    });
    Run(script);
    EXPECT_EQ(Value(Ini(), rule.key), rule.saved);
}

INSTANTIATE_TEST_SUITE_P(Rules, ListRuleTest, ::testing::ValuesIn(kListRules),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on the empty part of the effect list below its two items: the item shown selected
// stays selected, and OK saves it.
TEST_F(ConfigDialogTest, ClickBelowTheListItemsKeepsTheChoice) {
    WriteIni("[SYSTEM]\nEFFECT=0\n");
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        ChooseTab(dialog, 1);
        Choose(dialog, Ctl(IDC_EFFECT), "ワイプ イン(→)");
        auto* list = Named<QListWidget>(dialog, Ctl(IDC_EFFECT));
        // Whatever the number of items, the click goes 8 pixels below the bottom of the last one.
        QRect last = list->visualItemRect(list->item(list->count() - 1));
        QPoint below(last.center().x(), last.bottom() + 8);
        // Stops the test when the list has no empty area, since the click would then hit an item
        // and the test would no longer test a click on empty space.
        ASSERT_LT(below.y(), list->viewport()->height()) << "no empty area below the items";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        EXPECT_EQ(Selected(dialog, Ctl(IDC_EFFECT)), "ワイプ イン(→)");
        ClickButton(dialog, Ctl(IDOK));
    });
    Run(script);
    EXPECT_EQ(Value(Ini(), "EFFECT"), "1");
}

TEST_F(ConfigDialogTest, OkWritesEveryControlIntoTheSeventeenKeys) {
    // The existing READ_FILE_POS and PICTURE_FOLDER lines and the FONT section must survive OK.
    WriteIni("[SYSTEM]\nREAD_FILE_POS=12\nPICTURE_FOLDER=/old\n[FONT]\nLF_FACENAME=IPAGothic\n");
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        Choose(dialog, Ctl(IDC_DISPLAY_ORDER), "ランダム");
        Choose(dialog, Ctl(IDC_DISPLAY_FILE_KIND), "全ての画像形式");
        Choose(dialog, Ctl(IDC_DRAW_POSITION), "ランダム");
        Choose(dialog, Ctl(IDC_CHANGE_SECOND), "６０秒");
        Choose(dialog, Ctl(IDC_DRAW_SPEED), "低速");
        Choose(dialog, Ctl(IDC_POSE_SECOND), "４秒");
        Choose(dialog, Ctl(IDC_MAX_SEARCH_FILE_NUM), "5000");
        Choose(dialog, Ctl(IDC_PRINT_FILENAME), "表示しない");
        ChooseTab(dialog, 1);
        Choose(dialog, Ctl(IDC_EFFECT), "ワイプ イン(→)");
        vxtest::Click(Named<QCheckBox>(dialog, Ctl(IDC_AFTER_IMAGE)));
        ChooseTab(dialog, 2);
        auto* picture = Named<QLineEdit>(dialog, Ctl(IDC_PICTURE_FOLDER));
        picture->clear();
        // Part of the folder is typed with key events and the rest inserted, and the saved value
        // must join both into "/home/写真".
        QTest::keyClicks(picture, "/home/");
        picture->insert("写真");
        vxtest::Click(Named<QCheckBox>(dialog, Ctl(IDC_PICTURE_LOWER_FOLDER)));
        ChooseTab(dialog, 3);
        Named<QLineEdit>(dialog, Ctl(IDC_SOUND_FOLDER))->setText("/home/音楽");
        vxtest::Click(Named<QCheckBox>(dialog, Ctl(IDC_SOUND_LOWER_FOLDER)));
        Choose(dialog, Ctl(IDC_SOUND_MEDIA), "WAVE/MID/MP3");
        Choose(dialog, Ctl(IDC_SOUND_ORDER), "ランダム");
        ClickButton(dialog, Ctl(IDOK));
    });
    Run(script);

    // Keys the file already had keep their lines at the top, and the missing ones follow in the
    // writing order checked by the next test. READ_FILE_POS drops from its default position
    // because it was already first, and PICTURE_FOLDER because it was already second.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"READ_FILE_POS", "-1"},  // the picture folder changed
        {"PICTURE_FOLDER", "/home/写真"},
        {"CHANGE_SECOND", "60"},
        {"PRINT_FILENAME", "0"},
        {"PICTURE_LOWER_FOLDER", "1"},
        {"AFTER_IMAGE", "1"},
        {"DRAW_POSTION", "1"},
        {"DRAW_SPEED", "0"},
        {"POSE_SECOND", "4"},
        {"DISPLAY_ORDER", "2"},
        {"DISPLAY_FILE_KIND", "6"},
        {"MAX_SEARCH_FILE_NUM", "5000"},
        {"EFFECT", "1"},
        {"SOUND_MEDIA", "7"},
        {"SOUND_ORDER", "1"},
        {"SOUND_FOLDER", "/home/音楽"},
        {"SOUND_LOWER_FOLDER", "1"},
    };
    std::string ini = Ini();
    EXPECT_EQ(SystemValues(ini), expected) << ini;
    EXPECT_NE(ini.find("[FONT]\nLF_FACENAME=IPAGothic"), std::string::npos)
        << "the FONT section stays";
    // No root folder was involved, so no warning box may appear.
    EXPECT_TRUE(boxes.empty());
}

// With no file, OK writes all 17 SYSTEM keys in this exact order, and the DISPLAY section with its
// five switches.
TEST_F(ConfigDialogTest, OkWithoutIniWritesTheDefaultsInWritingOrder) {
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) { ClickButton(dialog, Ctl(IDOK)); });
    Run(script);
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"CHANGE_SECOND", "5"},
        {"PRINT_FILENAME", "1"},
        {"PICTURE_FOLDER", ""},
        {"PICTURE_LOWER_FOLDER", "0"},
        {"AFTER_IMAGE", "0"},
        {"DRAW_POSTION", "0"},
        {"DRAW_SPEED", "2"},
        {"POSE_SECOND", "2"},
        {"DISPLAY_ORDER", "1"},
        {"READ_FILE_POS", "-1"},
        {"DISPLAY_FILE_KIND", "3"},
        {"MAX_SEARCH_FILE_NUM", "200"},
        {"EFFECT", "0"},
        {"SOUND_MEDIA", "0"},
        {"SOUND_ORDER", "0"},
        {"SOUND_FOLDER", ""},
        {"SOUND_LOWER_FOLDER", "0"},
    };
    EXPECT_EQ(SystemValues(Ini()), defaults) << Ini();
    const std::vector<std::pair<std::string, std::string>> display = {{"SHARP", "1"},
                                                                      {"WIDE", "1"},
                                                                      {"MORE_KINDS", "1"},
                                                                      {"PRINT_DATE", "1"},
                                                                      {"BACKGROUND", "0"}};
    EXPECT_EQ(DisplayValues(Ini()), display) << Ini();
}

// Folders written by hand below "~" stay so in the file through the dialog's OK, and the show
// that reads the file back searches them in the home folder.
TEST_F(ConfigDialogTest, TildeFoldersStayAsWrittenAndAreSearchedInTheHomeFolder) {
    // HOME points into the temporary folder, so "~/x" must resolve to dir/home/x, where the one
    // picture is placed.
    vxtest::ScopedEnv home("HOME", (dir / "home").c_str());
    vxtest::WriteFile(dir / "home/x/a.jpg", "");
    // DISPLAY_FILE_KIND=1 is the JPG item, index 1 in that list, so the .jpg file is one the
    // search takes.
    WriteIni("[SYSTEM]\nPICTURE_FOLDER=~/x\nSOUND_FOLDER=~/music\nDISPLAY_FILE_KIND=1\n");
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        ChooseTab(dialog, 2);
        EXPECT_EQ(Named<QLineEdit>(dialog, Ctl(IDC_PICTURE_FOLDER))->text(), "~/x");
        ClickButton(dialog, Ctl(IDOK));
    });
    Run(script);
    const auto values = SystemValues(Ini());
    const std::map<std::string, std::string> written(values.begin(), values.end());
    EXPECT_EQ(written.at("PICTURE_FOLDER"), "~/x") << Ini();
    EXPECT_EQ(written.at("SOUND_FOLDER"), "~/music") << Ini();

    // Reads the file back into the global settings as the show does, then builds the picture list
    // from the "~" folder.
    InitVInfo();
    ReadIniFile();
    EXPECT_EQ(BuildPictureList(), 1);
    ASSERT_EQ(GetVInfo()->nPictureCount, 1);
    EXPECT_EQ(std::string(GetVInfo()->lpPictureList[0]), dir / "home/x/a.jpg");
    // Releasing and reinitialising leaves the global settings fresh for the tests that follow.
    ReleaseVInfo();
    InitVInfo();
}

// An installed copy keeps its settings in the user's configuration folder: that folder comes
// with the first file written into it, so leaving the dialog without saving leaves nothing.
TEST_F(ConfigDialogTest, InstalledCopyMakesItsSettingsFolderOnlyWhenOkWrites) {
    std::string bindir = VX_INSTALLED_BINDIRS;
    // Keeps only the first of the colon-separated folders: "/usr/bin:/usr/local/bin" becomes
    // "/usr/bin", and a value without a colon stays whole.
    bindir.resize(bindir.find(':') == std::string::npos ? bindir.size() : bindir.find(':'));
    const struct {
        const char* how;
        const char* button;
        bool written;
    } cases[] = {{"cancel", Ctl(IDCANCEL), false}, {"ok", Ctl(IDOK), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        vxtest::TempDir config;
        vxtest::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
        // A name of its own, so the place is decided anew for this configuration folder.
        const std::string program = std::string("vx-installed-") + c.how + std::to_string(getpid());
        // Makes the program appear to run from the installed binary folder, so its settings go
        // under XDG_CONFIG_HOME, which each case points at a fresh temporary folder.
        platform::system::OverrideExecutablePath(bindir + "/" + program);
        ModalScript script;
        script.Then("ConfigDialog", [&](QWidget* dialog) { ClickButton(dialog, c.button); });
        Run(script);
        // Pointed back into the test's own folder before the checks and the next case.
        platform::system::OverrideExecutablePath(dir / "vellora-dx");
        const std::string folder = config / "vellora-dx";
        // Zeroed, so the mode check reads nothing stale when stat fails.
        struct stat st {};
        EXPECT_EQ(stat(folder.c_str(), &st) == 0, c.written) << folder;
        EXPECT_EQ(vxtest::FileExists(folder + "/" + program + ".ini"), c.written);
        if (c.written) {
            // Only the owner may read, write or enter the folder that OK creates.
            EXPECT_EQ(st.st_mode & 07777, 0700U);
        }
    }
}

// A settings file that cannot be written (here a read-only one) is left as it is, and OK says
// so in a box before the dialog closes.
TEST_F(ConfigDialogTest, OkOnAFileThatCannotBeWrittenSaysNothingWasSaved) {
    const std::string original = "[SYSTEM]\nCHANGE_SECOND=20\n";
    WriteIni(original);
    // The file is made read-only so that the save fails.
    ASSERT_EQ(chmod(place.ini().c_str(), 0444), 0);
    // One answer for the one box expected; a second box would run into the empty-queue failure in
    // the answerer.
    answers = {platform::system::IDOK};
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) { ClickButton(dialog, Ctl(IDOK)); });
    Run(script);
    EXPECT_EQ(Ini(), original);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vellora-DX");
    EXPECT_EQ(boxes[0].text, "設定を保存できませんでした。設定ファイル:\n" + place.ini());
}

// The display page: its switches open as the DISPLAY section says, and OK writes them all to
// that section (after any clicks), leaving SYSTEM with exactly its 17 keys.
struct DisplayCase {
    const char* name;
    const char* display;  // the DISPLAY section's lines; nullptr: no section
    bool sharpOpens;
    bool wideOpens;
    bool dateOpens;
    bool clickSharp;
    bool clickWide;
    bool clickDate;
    const char* sharpSaved;
    const char* wideSaved;
    const char* dateSaved;
    bool moreOpens = true;
    bool clickMore = false;
    const char* moreSaved = "1";
    bool backgroundOpens = false;
    bool clickBackground = false;
    const char* backgroundSaved = "0";
};
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Junk values read as on for the first three switches and save "1", but junk in BACKGROUND reads
// as off.
const DisplayCase kDisplayCases[] = {
    {"sharp_off_wide_on_toggled", "SHARP=0\nWIDE=1\n", false, true, true, true, true, false, "1",
     "0", "1"},
    {"sharp_off_wide_on_kept", "SHARP=0\nWIDE=1\n", false, true, true, false, false, false, "0",
     "1", "1"},
    {"both_off_sharp_toggled", "SHARP=0\nWIDE=0\n", false, false, true, true, false, false, "1",
     "0", "1"},
    {"no_section_wide_toggled", nullptr, true, true, true, false, true, false, "1", "0", "1"},
    {"junk_reads_on_and_saves_one", "SHARP=yes\nWIDE=7\nPRINT_DATE=x\n", true, true, true, false,
     false, false, "1", "1", "1"},
    {"date_on_turned_off", "PRINT_DATE=1\n", true, true, true, false, false, true, "1", "1", "0"},
    {"date_off_kept", "SHARP=1\nPRINT_DATE=0\n", true, true, false, false, false, false, "1", "1",
     "0"},
    {"date_off_turned_on", "PRINT_DATE=0\n", true, true, false, false, false, true, "1", "1", "1"},
    {"more_kinds_off_toggled", "MORE_KINDS=0\n", true, true, true, false, false, false, "1", "1",
     "1", false, true, "1"},
    {"more_kinds_switched_off", nullptr, true, true, true, false, false, false, "1", "1", "1", true,
     true, "0"},
    {"background_turned_on", nullptr, true, true, true, false, false, false, "1", "1", "1", true,
     false, "1", false, true, "1"},
    {"background_on_kept", "BACKGROUND=1\n", true, true, true, false, false, false, "1", "1", "1",
     true, false, "1", true, false, "1"},
    {"background_junk_reads_off", "BACKGROUND=x\n", true, true, true, false, false, false, "1", "1",
     "1", true, false, "1", false, false, "0"},
};

class DisplayPageTest : public ConfigDialogTest,
                        public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayPageTest, OpensFromTheFileAndOkWritesTheDisplaySection) {
    const DisplayCase& c = GetParam();
    // FOREIGN is a key the dialog does not know, and the FONT section is one it does not edit;
    // both must come through OK.
    std::string text = "[SYSTEM]\nEFFECT=1\nFOREIGN=x\n[FONT]\nLF_FACENAME=IPAGothic\n";
    if (c.display != nullptr) text += std::string("[DISPLAY]\n") + c.display;
    WriteIni(text);
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        ChooseTab(dialog, PAGE_DISPLAY);
        ExpectPage(dialog, PAGE_DISPLAY);
        auto* sharp = Named<QCheckBox>(dialog, Ctl(IDC_SHARP));
        auto* wide = Named<QCheckBox>(dialog, Ctl(IDC_WIDE));
        auto* date = Named<QCheckBox>(dialog, Ctl(IDC_PRINT_DATE));
        EXPECT_EQ(sharp->text().toStdString(), "画面の解像度で描画する(高画質)");
        EXPECT_EQ(wide->text().toStdString(), "ワイド画面では横幅いっぱいの表示領域を使う");
        auto* more = Named<QCheckBox>(dialog, Ctl(IDC_MORE_KINDS));
        EXPECT_EQ(more->text().toStdString(), "PNG・WebP・TIFF・HEIC・AVIF の画像も表示する");
        EXPECT_EQ(date->text().toStdString(), "撮影日を表示する");
        auto* background = Named<QCheckBox>(dialog, Ctl(IDC_BACKGROUND));
        EXPECT_EQ(background->text().toStdString(), "余白を写真のぼかしで埋める");
        EXPECT_EQ(background->isChecked(), c.backgroundOpens);
        // BACKGROUND, MORE_KINDS and PRINT_DATE are clicked with Tick and the other two with
        // Click, as their labels require; the order of the clicks does not matter to the checks.
        if (c.clickBackground) Tick(background);
        EXPECT_EQ(sharp->isChecked(), c.sharpOpens);
        EXPECT_EQ(wide->isChecked(), c.wideOpens);
        EXPECT_EQ(more->isChecked(), c.moreOpens);
        EXPECT_EQ(date->isChecked(), c.dateOpens);
        if (c.clickSharp) vxtest::Click(sharp);
        if (c.clickWide) vxtest::Click(wide);
        if (c.clickMore) Tick(more);
        if (c.clickDate) Tick(date);
        // A clicked switch flips: one that opens off and is clicked reads on, and one that opens
        // on and is clicked reads off.
        EXPECT_EQ(more->isChecked(), c.moreOpens != c.clickMore);
        EXPECT_EQ(sharp->isChecked(), c.sharpOpens != c.clickSharp);
        EXPECT_EQ(wide->isChecked(), c.wideOpens != c.clickWide);
        EXPECT_EQ(date->isChecked(), c.dateOpens != c.clickDate);
        ClickButton(dialog, Ctl(IDOK));
    });
    Run(script);

    const std::string ini = Ini();
    // Keys the file had keep their lines; new ones follow them.
    const auto values = DisplayValues(ini);
    const std::map<std::string, std::string> display = {{"SHARP", c.sharpSaved},
                                                        {"WIDE", c.wideSaved},
                                                        {"MORE_KINDS", c.moreSaved},
                                                        {"PRINT_DATE", c.dateSaved},
                                                        {"BACKGROUND", c.backgroundSaved}};
    const std::map<std::string, std::string> written(values.begin(), values.end());
    // The sizes are compared separately because building the map folds duplicate keys, which would
    // hide a key written twice.
    EXPECT_EQ(values.size(), display.size()) << ini;
    EXPECT_EQ(written, display) << ini;
    // SYSTEM holds its 17 keys (and the foreign line it had), no switch among them.
    std::vector<std::pair<std::string, std::string>> system = SystemValues(ini);
    // 18 is the 17 keys plus the FOREIGN line the file had.
    EXPECT_EQ(system.size(), 18u) << ini;
    std::vector<std::string> names;
    for (const auto& [name, value] : system) names.push_back(name);
    for (const SystemSetting& setting : kSystemSettings)
        EXPECT_EQ(std::count(names.begin(), names.end(), setting.key), 1) << setting.key;
    EXPECT_EQ(std::count(names.begin(), names.end(), "FOREIGN"), 1);
    EXPECT_NE(ini.find("[FONT]\nLF_FACENAME=IPAGothic\n"), std::string::npos) << ini;
    // Equal when the header appears once; it would also be equal with no header, but the size
    // check above already requires the section.
    EXPECT_EQ(ini.find("[DISPLAY]"), ini.rfind("[DISPLAY]")) << "one DISPLAY section";
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayPageTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways of leaving without saving, after changing things on every page.
struct LeaveCase {
    const char* name;
    void (*leave)(QWidget* dialog);
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

// Each way of leaving must write nothing, however much was changed before.
const LeaveCase kLeaveCases[] = {
    {"cancel_button", [](QWidget* dialog) { ClickButton(dialog, Ctl(IDCANCEL)); }},
    {"escape", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
    {"close_box", [](QWidget* dialog) { dialog->close(); }},
};

class LeaveTest : public ConfigDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LeavesTheIniFileByteForByte) {
    // CRLF endings, a comment line, blanks around '=', an empty value and a blank line would all
    // be changed by any rewrite, so a byte-for-byte match shows that nothing was written.
    const std::string original =
        "; hand-made\r\n[SYSTEM]\r\nCHANGE_SECOND = "
        "20\r\nPICTURE_FOLDER=/pics\r\nREAD_FILE_POS=4\r\n\r\n[FONT]\r\nLF_FACENAME=\r\n"
        "[DISPLAY]\r\nSHARP=0\r\nWIDE=1\r\nPRINT_DATE=0\r\n";
    WriteIni(original);
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        // "CHANGE_SECOND = 20", with blanks around '=', still opens on ２０秒.
        EXPECT_EQ(Selected(dialog, Ctl(IDC_CHANGE_SECOND)), "２０秒");
        Choose(dialog, Ctl(IDC_CHANGE_SECOND), "１秒");
        ChooseTab(dialog, 2);
        Named<QLineEdit>(dialog, Ctl(IDC_PICTURE_FOLDER))->setText("/elsewhere");
        vxtest::Click(Named<QCheckBox>(dialog, Ctl(IDC_PICTURE_LOWER_FOLDER)));
        ChooseTab(dialog, PAGE_DISPLAY);
        auto* sharp = Named<QCheckBox>(dialog, Ctl(IDC_SHARP));
        auto* wide = Named<QCheckBox>(dialog, Ctl(IDC_WIDE));
        auto* date = Named<QCheckBox>(dialog, Ctl(IDC_PRINT_DATE));
        EXPECT_FALSE(sharp->isChecked());
        EXPECT_TRUE(wide->isChecked());
        EXPECT_FALSE(date->isChecked());
        vxtest::Click(sharp);
        vxtest::Click(wide);
        Tick(date);
        GetParam().leave(dialog);
    });
    Run(script);
    EXPECT_EQ(Ini(), original);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two warnings before a search below a root folder.
struct RootWarningCase {
    const char* name;
    const char* ini;
    std::vector<int> answers;
    std::vector<const char*> expectedBoxes;  // "picture" / "music"
    bool written;
    int pageAfter;  // page shown when the dialog stays open
};
void PrintTo(const RootWarningCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kPictureText =
    "画像フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";
const std::string kMusicText =
    "音楽フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";

// Going by the case names, answer 1 accepts a warning and 2 declines it. A blank-padded quoted "/"
// still counts as a root. For music, SOUND_MEDIA 8 (M3U) warns, while 9 (音楽CD) and 0 (演奏しない) do
// not. A declined warning keeps the dialog open on the folder's page and writes nothing, even when
// an earlier warning was accepted.
const RootWarningCase kRootWarningCases[] = {
    {"picture_root_declined",
     "PICTURE_FOLDER=/\nPICTURE_LOWER_FOLDER=1\n",
     {2},
     {"picture"},
     false,
     2},
    {"picture_root_accepted",
     "PICTURE_FOLDER=/\nPICTURE_LOWER_FOLDER=1\n",
     {1},
     {"picture"},
     true,
     -1},
    {"picture_root_in_blanks",
     "PICTURE_FOLDER=\" / \"\nPICTURE_LOWER_FOLDER=1\n",
     {1},
     {"picture"},
     true,
     -1},
    {"picture_root_without_subfolders",
     "PICTURE_FOLDER=/\nPICTURE_LOWER_FOLDER=0\n",
     {},
     {},
     true,
     -1},
    {"picture_not_root", "PICTURE_FOLDER=/Pictures\nPICTURE_LOWER_FOLDER=1\n", {}, {}, true, -1},
    {"both_roots_accepted",
     "PICTURE_FOLDER=/\nPICTURE_LOWER_FOLDER=1\nSOUND_FOLDER=/"
     "\nSOUND_LOWER_FOLDER=1\nSOUND_MEDIA=8\n",
     {1, 1},
     {"picture", "music"},
     true,
     -1},
    {"music_declined_after_picture_accepted",
     "PICTURE_FOLDER=/\nPICTURE_LOWER_FOLDER=1\nSOUND_FOLDER=/"
     "\nSOUND_LOWER_FOLDER=1\nSOUND_MEDIA=8\n",
     {1, 2},
     {"picture", "music"},
     false,
     3},
    {"music_root_m3u",
     "SOUND_FOLDER=/\nSOUND_LOWER_FOLDER=1\nSOUND_MEDIA=8\n",
     {2},
     {"music"},
     false,
     3},
    {"music_root_audio_cd",
     "SOUND_FOLDER=/\nSOUND_LOWER_FOLDER=1\nSOUND_MEDIA=9\n",
     {},
     {},
     true,
     -1},
    {"music_root_no_music",
     "SOUND_FOLDER=/\nSOUND_LOWER_FOLDER=1\nSOUND_MEDIA=0\n",
     {},
     {},
     true,
     -1},
    {"music_root_without_subfolders",
     "SOUND_FOLDER=/\nSOUND_LOWER_FOLDER=0\nSOUND_MEDIA=8\n",
     {},
     {},
     true,
     -1},
};

class RootWarningTest : public ConfigDialogTest,
                        public ::testing::WithParamInterface<RootWarningCase> {};

TEST_P(RootWarningTest, AsksBeforeSearchingBelowARoot) {
    const RootWarningCase& c = GetParam();
    const std::string original = std::string("[SYSTEM]\n") + c.ini;
    WriteIni(original);
    answers = c.answers;
    ModalScript script;
    // After OK either the dialog has closed, or a declined warning left it open, and then this
    // same step checks the page and cancels.
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        ClickButton(dialog, Ctl(IDOK));
        if (c.pageAfter >= 0) {
            EXPECT_TRUE(dialog->isVisible()) << "a declined warning keeps the dialog open";
            ExpectPage(dialog, c.pageAfter);
            ClickButton(dialog, Ctl(IDCANCEL));
        }
    });
    Run(script);

    // Fatal, so the loop below never indexes past the expected list.
    ASSERT_EQ(boxes.size(), c.expectedBoxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, "下位フォルダの検索確認");
        EXPECT_EQ(boxes[i].text,
                  std::string(c.expectedBoxes[i]) == "picture" ? kPictureText : kMusicText);
        EXPECT_EQ(boxes[i].style, platform::system::BoxStyle::OkCancelQuestion);
    }
    if (c.written) {
        // A write adds every missing key, giving all 17 SYSTEM keys and the full DISPLAY section.
        EXPECT_EQ(SystemValues(Ini()).size(), 17u) << Ini();
        EXPECT_EQ(DisplayValues(Ini()).size(), size_t{kDisplaySettingCount}) << Ini();
    } else {
        EXPECT_EQ(Ini(), original);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RootWarningTest, ::testing::ValuesIn(kRootWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Picks a folder in the real folder browser; nullptr cancels it.
std::function<void(QWidget*)> PickFolder(const std::string* folder, std::string* openedOn,
                                         std::string* title) {
    // The pointers are copied into the lambda, so their targets (locals of the calling test) must
    // outlive the script's run. An ASSERT here returns from the lambda only.
    return [=](QWidget* widget) {
        auto* browser = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(browser, nullptr);
        if (openedOn != nullptr) *openedOn = browser->directory().absolutePath().toStdString();
        if (title != nullptr) *title = browser->windowTitle().toStdString();
        if (folder == nullptr) {
            browser->reject();
            return;
        }
        browser->setDirectory(QString::fromStdString(*folder));
        // accept is protected in QFileDialog, and the cast reaches it through QDialog's public
        // interface; the call still goes to the file dialog's own accept.
        static_cast<QDialog*>(browser)->accept();
    };
}

// What one browse does: the page and its browse button, the edit that shows the folder, and
// the button that closes the dialog afterwards.
struct Browse {
    int page;
    const char* button;
    const char* edit;
    const char* closeWith;
};
// Both browses close the dialog with OK, so what the browse put in the edit is saved.
const Browse kPictureBrowse{2, Ctl(IDC_PICTURE_BROWSE), Ctl(IDC_PICTURE_FOLDER), Ctl(IDOK)};
const Browse kMusicBrowse{3, Ctl(IDC_SOUND_BROWSE), Ctl(IDC_SOUND_FOLDER), Ctl(IDOK)};

// A script that browses, lets `pick` answer the folder browser, checks that the edit then
// shows `shown`, and closes the dialog.
ModalScript BrowseScript(const Browse& browse, std::function<void(QWidget*)> pick,
                         const std::string& shown) {
    ModalScript script;
    script
        .Then("ConfigDialog",
              [browse](QWidget* dialog) {
                  ChooseTab(dialog, browse.page);
                  ClickButton(dialog, browse.button);
              })
        .Then("folderBrowser", std::move(pick))
        .Then("ConfigDialog", [browse, shown](QWidget* dialog) {
            EXPECT_EQ(Named<QLineEdit>(dialog, browse.edit)->text().toStdString(), shown);
            ClickButton(dialog, browse.closeWith);
        });
    return script;
}

// Picking the folder that is already set still resets READ_FILE_POS from 7 to -1.
TEST_F(ConfigDialogTest, BrowsingThePictureFolderResetsThePositionEvenForTheSameFolder) {
    std::string pictures = dir / "写真";
    vxtest::MakeDirs(pictures);
    WriteIni("[SYSTEM]\nPICTURE_FOLDER=" + pictures + "\nREAD_FILE_POS=7\n");
    std::string openedOn;
    std::string title;
    ModalScript script =
        BrowseScript(kPictureBrowse, PickFolder(&pictures, &openedOn, &title), pictures);
    Run(script);
    EXPECT_EQ(openedOn, pictures) << "the browser opens on the current folder";
    EXPECT_EQ(title, "画像ファイルが含まれるフォルダを選択してください");
    EXPECT_EQ(Value(Ini(), "PICTURE_FOLDER"), pictures);
    EXPECT_EQ(Value(Ini(), "READ_FILE_POS"), "-1");
}

// A cancelled browser leaves the edit on the old folder, and OK keeps READ_FILE_POS at 7.
TEST_F(ConfigDialogTest, CancelledBrowserChangesNothing) {
    std::string pictures = dir / "pictures";
    vxtest::MakeDirs(pictures);
    WriteIni("[SYSTEM]\nPICTURE_FOLDER=" + pictures + "\nREAD_FILE_POS=7\n");
    ModalScript script =
        BrowseScript(kPictureBrowse, PickFolder(nullptr, nullptr, nullptr), pictures);
    Run(script);
    EXPECT_EQ(Value(Ini(), "READ_FILE_POS"), "7");
}

// The stored folder music/gone/deeper does not exist, so the browser opens on music, the nearest
// folder that does.
TEST_F(ConfigDialogTest, BrowsingTheMusicFolderFromAMissingFolderOpensOnItsNearestParent) {
    std::string music = dir / "music";
    vxtest::MakeDirs(music + "/new");
    WriteIni("[SYSTEM]\nSOUND_FOLDER=" + music + "/gone/deeper\nREAD_FILE_POS=3\n");
    std::string chosen = music + "/new";
    std::string openedOn;
    std::string title;
    ModalScript script = BrowseScript(kMusicBrowse, PickFolder(&chosen, &openedOn, &title), chosen);
    Run(script);
    EXPECT_EQ(openedOn, music);
    EXPECT_EQ(title, "音楽ファイルが含まれるフォルダを選択してください");
    EXPECT_EQ(Value(Ini(), "SOUND_FOLDER"), chosen);
    EXPECT_EQ(Value(Ini(), "READ_FILE_POS"), "3") << "only the picture browser resets the position";
}

// The browse does change the edit to `other`, but Cancel must still leave the file as written.
TEST_F(ConfigDialogTest, CancelAfterBrowsingLeavesTheIniFile) {
    std::string other = dir / "other";
    vxtest::MakeDirs(other);
    const std::string original = "[SYSTEM]\nPICTURE_FOLDER=/somewhere\nREAD_FILE_POS=9\n";
    WriteIni(original);
    const Browse pictureThenCancel{2, Ctl(IDC_PICTURE_BROWSE), Ctl(IDC_PICTURE_FOLDER),
                                   Ctl(IDCANCEL)};
    ModalScript script =
        BrowseScript(pictureThenCancel, PickFolder(&other, nullptr, nullptr), other);
    Run(script);
    EXPECT_EQ(Ini(), original);
}

TEST_F(ConfigDialogTest, TabsSwitchThePages) {
    ModalScript script;
    script.Then("ConfigDialog", [&](QWidget* dialog) {
        // The pages are visited out of order, so each check also catches controls left over from a
        // page other than the previous one.
        for (int page : {3, 4, 1, 2, 0}) {
            ChooseTab(dialog, page);
            ExpectPage(dialog, page);
        }
        // A page number outside the five hides every page control.
        ShowTabPage(platform::dialog::FindDialog(platform::dialog::IDD_CONFIG), 5);
        for (const auto& controls : kPageControls) {
            for (int id : controls) EXPECT_FALSE(Shown(dialog, id)) << id;
        }
        ClickButton(dialog, Ctl(IDCANCEL));
    });
    Run(script);
}

}  // namespace
