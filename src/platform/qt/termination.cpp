// Termination signals turned into a call on the main thread: the signal handler only writes a
// byte to a pipe (all it may safely do), and a notifier in the window system's event loop reads
// it and calls the program's handler.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "platform/qt/qt_app.h"
#include "platform/system.h"

namespace platform::system {
namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_requested = 0;
std::function<void()> g_handler;

void OnSignal(int) {
    int saved = errno;
    g_requested = 1;
    char byte = 1;
    // A full pipe already holds a request: nothing is lost by dropping this one.
    [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void DrainPipe() {
    char bytes[64];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool OpenPipe() {
    if (g_pipe[0] >= 0) return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        DrainPipe();
        g_requested = 0;  // the handler takes the request over
        if (g_handler) g_handler();
    });
    return true;
}

}  // namespace

void SetTerminationHandler(std::function<void()> handler) {
    if (!qt::EnsureApplication() || !OpenPipe()) return;
    g_handler = std::move(handler);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TakeTerminationRequest() {
    if (g_requested == 0) return false;
    g_requested = 0;
    return true;
}

}  // namespace platform::system
