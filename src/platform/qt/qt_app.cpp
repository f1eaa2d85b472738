#include "platform/qt/qt_app.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

// Xlib after Qt: its macros (Status, Bool) clash with Qt's names.
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/messages.h"

namespace platform::qt {
namespace {
// True when Qt will connect to an X server (its default platform, or xcb asked for by name).
bool UsesX11() {
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    return platformName == nullptr || platformName[0] == '\0' ||
           std::strncmp(platformName, "xcb", 3) == 0;
}

// Qt aborts when its platform plugin finds no display, so look first. The look's connection
// stays open until Qt has its own: were it the server's only client, closing it would reset
// the server, and a reset server refuses the connection Qt makes next.
struct DisplayProbe {
    Display* display = nullptr;
    DisplayProbe() {
        if (UsesX11()) display = XOpenDisplay(nullptr);
    }
    ~DisplayProbe() {
        if (display != nullptr) XCloseDisplay(display);
    }
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    bool Reachable() const { return display != nullptr || !UsesX11(); }
};

// Every text of the program is Japanese, so the texts Qt supplies in its dialogs (the folder
// chooser, standard buttons, its own messages) are too, whatever the user's locale.
void LoadJapaneseTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

// The main thread's event dispatcher, which other threads wake when they post a message.
std::atomic<QAbstractEventDispatcher*> g_dispatcher{nullptr};

// Delivers window-system events as they come until some were delivered or the time is over.
void WaitForEvents(uint32_t milliseconds) {
    static QTimer* timer = [] {
        auto* made = new QTimer(QCoreApplication::instance());
        made->setSingleShot(true);
        made->setTimerType(Qt::PreciseTimer);
        return made;
    }();
    if (milliseconds != messages::kWaitForever)
        timer->start(static_cast<int>(std::min<uint32_t>(milliseconds, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timer->stop();
}

void WakeEventWait() {
    if (QAbstractEventDispatcher* dispatcher = g_dispatcher.load()) dispatcher->wakeUp();
}
}  // namespace

bool EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return true;
    const DisplayProbe probe;
    if (!probe.Reachable()) return false;
    static int argc = 1;
    static char name[] = "vellora-dx";
    static char* argv[] = {name, nullptr};
    // Lives for the rest of the process, as the window system connection does.
    new QApplication(argc, argv);
    LoadJapaneseTranslation();
    // Window-system events reach the show as messages, delivered whenever the queue is read.
    messages::SetPump([] { QCoreApplication::processEvents(); });
    g_dispatcher.store(QCoreApplication::eventDispatcher());
    messages::SetEventWait(WaitForEvents, WakeEventWait);
    return true;
}

bool HasApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace platform::qt
