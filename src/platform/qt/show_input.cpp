// Input of the show window, turned into the messages the window procedures handle: pointer
// motion (with the pointer's screen position), the three buttons, keys, loss of activation and
// the close request. In a preview, F1 and the right button or menu key also become help and
// context-menu requests for the program that holds the pane.
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/messages.h"
#include "platform/qt/show_window_internal.h"
#include "platform/qt/window_registry.h"

namespace platform::window {
namespace {

struct KeyCode {
    int qtKey;
    uintptr_t virtualKey;
};

const KeyCode kKeyCodes[] = {
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Space, VK_SPACE},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_F1, VK_F1},         {Qt::Key_Menu, VK_APPS},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
};

// The virtual-key code of a Qt key: letters and digits as their upper-case ASCII code.
uintptr_t VirtualKey(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<uintptr_t>(qtKey);
    }
    for (const KeyCode& code : kKeyCodes) {
        if (code.qtKey == qtKey) return code.virtualKey;
    }
    return VK_UNMAPPED;
}

intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                 static_cast<uint32_t>(x & 0xFFFF));
}

bool IsPreview(const Window* record) {
    return record->foreignParent != 0;
}

// Where the pointer is, in the window and on the screen (the procedures read the latter).
intptr_t TrackPointer(const QMouseEvent* mouse) {
    QPoint global = mouse->globalPosition().toPoint();
    SetCursorPos(global.x(), global.y());
    QPoint local = mouse->position().toPoint();
    return PackPoint(local.x(), local.y());
}

void OnButton(Window* record, const QMouseEvent* mouse) {
    intptr_t lParam = TrackPointer(mouse);
    switch (mouse->button()) {
        case Qt::LeftButton:
            messages::Post(record, WM_LBUTTONDOWN, 0, lParam);
            break;
        case Qt::MiddleButton:
            messages::Post(record, WM_MBUTTONDOWN, 0, lParam);
            break;
        case Qt::RightButton:
            messages::Post(record, WM_RBUTTONDOWN, 0, lParam);
            if (IsPreview(record)) messages::Post(record, WM_CONTEXTMENU, 0, lParam);
            break;
        default:
            break;
    }
}

void OnKey(Window* record, const QKeyEvent* key) {
    uintptr_t virtualKey = VirtualKey(key->key());
    messages::Post(record, WM_KEYDOWN, virtualKey, 0);
    if (!IsPreview(record)) return;
    Point pointer = GetCursorPos();
    if (virtualKey == VK_F1) messages::Post(record, WM_HELP, 0, PackPoint(pointer.x, pointer.y));
    if (virtualKey == VK_APPS)
        messages::Post(record, WM_CONTEXTMENU, 0, PackPoint(pointer.x, pointer.y));
}

}  // namespace

bool TranslateInput(Window* record, QEvent* event) {
    if (!IsWindow(record)) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            messages::Post(record, WM_MOUSEMOVE, 0, TrackPointer(static_cast<QMouseEvent*>(event)));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            OnButton(record, static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            OnKey(record, static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::FocusIn:
            record->active = true;
            return false;
        case QEvent::FocusOut:
            // Only a window that had the focus can lose it; a window system without focus
            // handling never ends the show this way.
            if (record->active) messages::Post(record, WM_ACTIVATEAPP, 0, 0);
            record->active = false;
            return false;
        case QEvent::Close:
            messages::Post(record, WM_CLOSE, 0, 0);
            event->ignore();
            return true;
        default:
            return false;
    }
}

}  // namespace platform::window
