/*
 * Runs dialog templates as modal Qt dialogs driven by a window procedure. DialogBoxParam builds
 * the layout, indexes each widget named "ctl<id>" by its id, registers the dialog in Running(),
 * sends WM_INITDIALOG and then runs the modal loop until EndDialog ends it. User actions on
 * buttons, combo boxes, lists, tabs and notifying labels are turned into WM_COMMAND or WM_NOTIFY
 * calls to the procedure. The item functions find the dialog by its handle and the control by its
 * id, and they do nothing, or return 0 or -1, when either is missing. The setters wrap their
 * changes in Quietly, so the procedure does not hear them as the user's.
 */
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <cstring>
#include <map>
#include <vector>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/window_registry.h"
#include "platform/text_encoding.h"
#include "ui_about_dialog.h"
#include "ui_config_dialog.h"

// The layouts' icon lives in a resource file compiled into the static library; it has to be
// registered by name before the first dialog is built.
static void InitDialogResources() {
    // The argument is the base name of the resource file; resources linked from a static library
    // are registered only through this macro.
    Q_INIT_RESOURCE(vellora);
}

namespace platform::dialog {
namespace {

// The layouts, by template id.
struct Template {
    int id;
    void (*setup)(QDialog* dialog);
};
// Each entry calls a generated setupUi on the dialog. The temporary Ui object can go, because the
// widgets it creates are the dialog's children.
const Template kTemplates[] = {
    {IDD_CONFIG, [](QDialog* dialog) { Ui::ConfigDialog().setupUi(dialog); }},
    {IDD_ABOUT, [](QDialog* dialog) { Ui::AboutDialog().setupUi(dialog); }},
};

const Template* FindTemplate(int id) {
    for (const Template& entry : kTemplates) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The control id carried by an object name "ctl<id>", or -1.
int ControlId(const QString& name) {
    // "ctl1002" gives 1002, while "ctl" alone or "ctlx" give -1 because toInt fails.
    if (!name.startsWith(QLatin1String("ctl"))) return -1;
    bool ok = false;
    int id = name.mid(3).toInt(&ok);
    return ok ? id : -1;
}

QColor ToQColor(gdi::ColorRef color) {
    // ColorRef keeps red in the low byte, then green, then blue: 0x00FF8000 gives red 0, green
    // 0x80, blue 0xFF.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

class RunningDialog;
// Dialogs now open, in the order they were opened. Nested modal dialogs stack here, and every
// lookup by handle or template walks this list.
std::vector<RunningDialog*>& Running() {
    static std::vector<RunningDialog*> running;
    return running;
}

// One running dialog: its controls by id, and the translation of widget events into messages.
class RunningDialog : public QDialog {
public:
    RunningDialog(int templateId, Window* hDlg, QWidget* parent)
        : QDialog(parent), templateId_(templateId), hDlg_(hDlg) {}

    int templateId() const { return templateId_; }
    Window* handle() const { return hDlg_; }
    bool ended() const { return ended_; }
    intptr_t result() const { return result_; }

    void Build(const Template& layout) {
        layout.setup(this);
        // Fixed at the size the layout gave, so the user cannot resize it.
        setFixedSize(size());
        for (QWidget* child : findChildren<QWidget*>()) {
            int id = ControlId(child->objectName());
            // Only widgets named ctl<id> become controls. A second widget with the same id
            // replaces the first in the map, though both stay connected.
            if (id < 0) continue;
            controls_[id] = child;
            Connect(id, child);
        }
    }

    QWidget* Control(int id) const {
        auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : it->second;
    }

    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return window::CallProcedure(hDlg_, message, wParam, lParam);
    }

    void End(intptr_t result) {
        // Only the first end counts. done is called only while Run is in exec, so an end during
        // WM_INITDIALOG just records the result, and Run then returns without showing the dialog.
        if (ended_) return;
        ended_ = true;
        result_ = result;
        if (running_) QDialog::done(0);
    }

    // Runs the modal loop unless the procedure ended the dialog while it opened.
    void Run() {
        if (ended_) return;
        running_ = true;
        exec();
        running_ = false;
    }

    // Programmatic changes must not look like the user's.
    bool quiet = false;

protected:
    // Escape (and anything else Qt routes to reject) is the Cancel command.
    void reject() override { Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0); }
    // Does nothing, so a default button or Enter never closes the dialog by itself; closing is
    // left to the procedure's EndDialog.
    void accept() override {}

    // The close box: WM_CLOSE first; unanswered, it becomes the Cancel command.
    void closeEvent(QCloseEvent* event) override {
        // The window stays open here, and a procedure that returns nonzero for WM_CLOSE has
        // handled the close itself.
        event->ignore();
        if (Send(WM_CLOSE, 0, 0) == 0 && !ended_)
            Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    }

    // Clicks on labels with click notification. Qt delivers a double click as a press, a
    // release and then a double-click event in place of the second press, so the second
    // press reports the double click only, as a dialog label does.
    bool eventFilter(QObject* object, QEvent* event) override {
        // A press beside the list's items is swallowed before any label handling.
        if (IsPressBesideItems(object, event)) return true;
        auto* label = qobject_cast<QLabel*>(object);
        bool press = event->type() == QEvent::MouseButtonPress;
        if (label == nullptr || (!press && event->type() != QEvent::MouseButtonDblClick)) {
            return QDialog::eventFilter(object, event);
        }
        // Presses of other buttons go on to the label unreported.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        // A press reports STN_CLICKED and the double-click event reports STN_DBLCLK, so a double
        // click gives one of each.
        Send(WM_COMMAND,
             MakeWParam(ControlId(label->objectName()), press ? STN_CLICKED : STN_DBLCLK), 0);
        return true;
    }

private:
    // A press on the empty part of a list box: a list box keeps its selection there (Qt's list
    // would clear it, and OK would then keep the old value the user no longer sees).
    static bool IsPressBesideItems(QObject* object, QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        // The filter sits on the list's viewport, so the list is the parent of the watched object.
        auto* list = qobject_cast<QListWidget*>(object->parent());
        if (list == nullptr || list->viewport() != object) return false;
        QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return list->itemAt(at) == nullptr;
    }

    void Connect(int id, QWidget* control) {
        // Every notice reaches the procedure with the control id and code packed by MakeWParam,
        // and it is dropped while quiet is set.
        auto command = [this, id](int code) {
            if (!quiet) Send(WM_COMMAND, MakeWParam(id, code), 0);
        };
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            connect(button, &QAbstractButton::clicked, this, [command] { command(BN_CLICKED); });
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // activated fires only on the user's choice, not on setCurrentIndex.
            connect(combo, &QComboBox::activated, this, [command] { command(CBN_SELCHANGE); });
        } else if (auto* list = qobject_cast<QListWidget*>(control)) {
            // itemSelectionChanged also fires on changes made in code, which is why AddString and
            // SetCurSel go through Quietly.
            connect(list, &QListWidget::itemSelectionChanged, this,
                    [command] { command(LBN_SELCHANGE); });
            list->viewport()->installEventFilter(this);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            connect(tabs, &QTabWidget::currentChanged, this, [this, id] {
                if (quiet) return;
                // The header lives on the stack only for the send; the procedure reads it through
                // lParam and cannot keep it.
                NotifyHeader header{hDlg_, static_cast<uintptr_t>(id), TCN_SELCHANGE};
                Send(WM_NOTIFY, static_cast<uintptr_t>(id), reinterpret_cast<intptr_t>(&header));
            });
        } else if (auto* label = qobject_cast<QLabel*>(control);
                   label && label->property("notify").toBool()) {
            // Only labels whose "notify" property is true report clicks.
            label->installEventFilter(this);
        }
    }

    int templateId_;
    Window* hDlg_;
    bool ended_ = false;
    bool running_ = false;
    intptr_t result_ = 0;
    std::map<int, QWidget*> controls_;
};

// Returns null for any handle that is not a running dialog, including a null one.
RunningDialog* Find(Window* hDlg) {
    for (RunningDialog* dialog : Running()) {
        if (dialog->handle() == hDlg) return dialog;
    }
    return nullptr;
}

template <typename T>
T* Item(Window* hDlg, int id) {
    RunningDialog* dialog = Find(hDlg);
    return dialog == nullptr ? nullptr : qobject_cast<T*>(dialog->Control(id));
}

// Runs a programmatic change without notices.
template <typename F>
void Quietly(Window* hDlg, F change) {
    RunningDialog* dialog = Find(hDlg);
    if (dialog == nullptr) return;
    // The old value is restored afterwards, so a nested Quietly call keeps the outer setting.
    bool was = dialog->quiet;
    dialog->quiet = true;
    change();
    dialog->quiet = was;
}

void CentreOnScreen(QWidget* widget) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect area = screen->availableGeometry();
    // Centred on the primary screen's free area, whatever the owner; without a screen the dialog
    // stays where Qt puts it.
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

}  // namespace

QWidget* DialogWidget(Window* hDlg) {
    return Find(hDlg);
}

intptr_t DialogBoxParam(void* /*hInstance*/, int templateId, Window* owner, WindowProc proc,
                        intptr_t param) {
    const Template* layout = FindTemplate(templateId);
    // -1 when the template is unknown or no application can be made.
    if (layout == nullptr || !qt::EnsureApplication()) return -1;
    static bool resourcesReady = false;
    if (!resourcesReady) {
        InitDialogResources();
        resourcesReady = true;
    }
    // A window record for the procedure, so that Send reaches it with hDlg as the handle.
    Window* hDlg = window::NewRecord(proc);
    // The parent is the owner's dialog when the owner is a running one, otherwise none. The
    // QPointer turns null if the dialog is deleted meanwhile.
    QPointer<RunningDialog> dialog = new RunningDialog(templateId, hDlg, Find(owner));
    if (Find(owner) != nullptr) dialog->setWindowFlag(Qt::Dialog);
    // Not deleted on close, because the code below reads its result and then deletes it itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->Build(*layout);
    CentreOnScreen(dialog);
    // Registered before WM_INITDIALOG, so the procedure can already reach its controls through the
    // item functions.
    Running().push_back(dialog);

    dialog->Send(WM_INITDIALOG, 0, param);
    dialog->Run();

    // The result is read before the window record is destroyed and the dialog is unregistered and
    // deleted.
    intptr_t result = dialog->result();
    window::Destroy(hDlg);
    std::erase(Running(), dialog.data());
    delete dialog.data();
    return result;
}

void EndDialog(Window* hDlg, intptr_t result) {
    if (RunningDialog* dialog = Find(hDlg)) dialog->End(result);
}

void CancelAll() {
    // A copy, newest first, because the list can change while the commands run; the QPointer skips
    // any dialog deleted meanwhile.
    std::vector<QPointer<RunningDialog>> dialogs(Running().rbegin(), Running().rend());
    for (const QPointer<RunningDialog>& dialog : dialogs) {
        if (dialog) dialog->Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    }
}

Window* FindDialog(int templateId) {
    // Searches newest first, so with two dialogs of one template the last one opened wins.
    for (auto it = Running().rbegin(); it != Running().rend(); ++it) {
        if ((*it)->templateId() == templateId) return (*it)->handle();
    }
    return nullptr;
}

void ShowItem(Window* hDlg, int id, bool show) {
    if (QWidget* control = Item<QWidget>(hDlg, id)) control->setVisible(show);
}

void SetItemText(Window* hDlg, int id, const char* text) {
    QString value = QString::fromUtf8(text != nullptr ? text : "");
    QWidget* control = Item<QWidget>(hDlg, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
        // Shows the start of a long text rather than its end.
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(value);
    }
}

size_t GetItemText(Window* hDlg, int id, char* buffer, size_t nSize) {
    // With no room at all, nothing is written. Otherwise the text is cut to the length
    // Utf8CutLength gives for nSize - 1 bytes and then terminated, and an unknown control gives an
    // empty string.
    if (buffer == nullptr || nSize == 0) return 0;
    QString value;
    QWidget* control = Item<QWidget>(hDlg, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        value = edit->text();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        value = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        value = button->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        value = combo->currentText();
    }
    QByteArray bytes = value.toUtf8();
    size_t length = text::Utf8CutLength(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), nSize - 1);
    std::memcpy(buffer, bytes.constData(), length);
    buffer[length] = '\0';
    return length;
}

void SetCheck(Window* hDlg, int id, int checked) {
    if (auto* box = Item<QAbstractButton>(hDlg, id))
        Quietly(hDlg, [&] { box->setChecked(checked == 1); });
}

int GetCheck(Window* hDlg, int id) {
    auto* box = Item<QAbstractButton>(hDlg, id);
    return box != nullptr && box->isChecked() ? 1 : 0;
}

int AddString(Window* hDlg, int id, const char* text) {
    QString value = QString::fromUtf8(text != nullptr ? text : "");
    int index = -1;
    // The index of the new item, or -1 when the id names neither a combo box nor a list.
    Quietly(hDlg, [&] {
        if (auto* combo = Item<QComboBox>(hDlg, id)) {
            // A Qt combo box selects its first item by itself; a dialog list does not.
            int selected = combo->currentIndex();
            combo->addItem(value);
            combo->setCurrentIndex(selected);
            index = combo->count() - 1;
        } else if (auto* list = Item<QListWidget>(hDlg, id)) {
            list->addItem(value);
            index = list->count() - 1;
        }
    });
    return index;
}

void SetCurSel(Window* hDlg, int id, int index) {
    Quietly(hDlg, [&] {
        if (auto* combo = Item<QComboBox>(hDlg, id)) {
            // An index out of range leaves the combo box with nothing selected.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        } else if (auto* list = Item<QListWidget>(hDlg, id)) {
            if (index >= 0 && index < list->count()) {
                list->setCurrentRow(index);
            } else {
                // Both calls are needed: the selection goes, so GetCurSel reports -1, and no
                // current row remains.
                list->clearSelection();
                list->setCurrentRow(-1);
            }
        }
    });
}

int GetCurSel(Window* hDlg, int id) {
    if (auto* combo = Item<QComboBox>(hDlg, id)) return combo->currentIndex();
    if (auto* list = Item<QListWidget>(hDlg, id)) {
        QList<QListWidgetItem*> selected = list->selectedItems();
        // A list reports the row of its first selected item.
        return selected.isEmpty() ? -1 : list->row(selected.front());
    }
    return -1;
}

void InsertTabItem(Window* hDlg, int id, int index, const char* text) {
    auto* tabs = Item<QTabWidget>(hDlg, id);
    if (tabs == nullptr) return;
    // The pages stay empty: the page controls are the dialog's own, laid over the tab area.
    auto* page = new QWidget(tabs);
    // Mouse clicks pass through the empty page to the dialog's controls beneath it.
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inserting the first tab changes the current index, and done quietly it does not reach the
    // procedure.
    Quietly(hDlg,
            [&] { tabs->insertTab(index, page, QString::fromUtf8(text != nullptr ? text : "")); });
}

int GetTabCurSel(Window* hDlg, int id) {
    auto* tabs = Item<QTabWidget>(hDlg, id);
    return tabs == nullptr ? -1 : tabs->currentIndex();
}

void SetTabCurSel(Window* hDlg, int id, int index) {
    if (auto* tabs = Item<QTabWidget>(hDlg, id))
        Quietly(hDlg, [&] { tabs->setCurrentIndex(index); });
}

gdi::ColorRef GetSysColor(int index) {
    // The button face is the colour dialogs are painted with; Qt calls that the window colour.
    QColor color = qt::HasApplication() ? QApplication::palette().color(QPalette::Window)
                                        : QColor(0xF0, 0xF0, 0xF0);
    // Every index other than COLOR_BTNFACE gives black; without an application the face is
    // 0xF0F0F0.
    if (index != COLOR_BTNFACE) color = QColor(0, 0, 0);
    return gdi::Rgb(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                    static_cast<uint8_t>(color.blue()));
}

void SetLinkLook(Window* hDlg, int id, bool underline, gdi::ColorRef textColor,
                 gdi::ColorRef backColor) {
    auto* label = Item<QLabel>(hDlg, id);
    if (label == nullptr) return;
    // Starts from the dialog's own font each time, so the underline follows the argument rather
    // than accumulating.
    QFont font = label->window()->font();
    font.setUnderline(underline);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(textColor));
    palette.setColor(QPalette::Window, ToQColor(backColor));
    label->setPalette(palette);
    // Without auto-fill, the Window colour would not be painted behind the label.
    label->setAutoFillBackground(true);
}

}  // namespace platform::dialog
