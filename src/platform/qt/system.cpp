/*
 * Provides system services on Qt: the program's own path, message boxes, opening links, a folder
 * chooser and trace output. Message boxes and links go first to a hook installed by
 * SetMessageBoxAnswerer or SetUrlOpener, so they can be answered without a display. Without a
 * hook, both need qt::EnsureApplication: a message box then falls back to stderr, and a link
 * fails. The executable path is read once, as the program starts, and an override replaces it.
 */
#include "platform/system.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/files.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_app.h"

namespace platform::system {

namespace {
// Empty until OverrideExecutablePath sets it; once non-empty, it takes precedence over the path
// read at start.
std::string g_exeOverride;
std::function<int(const BoxRequest&)> g_answerer;
std::function<bool(const std::string&)> g_urlOpener;

// The folder itself when it exists, else its nearest existing parent, else the home folder.
QString ExistingStart(const std::string& start) {
    // An empty start opens the home folder. For a path naming a file, the search starts from the
    // folder holding that file.
    if (start.empty()) return QDir::homePath();
    QFileInfo info(QString::fromUtf8(files::ExpandHome(start)));
    QDir folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    while (!folder.exists()) {
        if (!folder.cdUp()) return QDir::homePath();
    }
    return folder.absolutePath();
}
}  // namespace

namespace {
std::string ReadOwnPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink does not end the text with a NUL and cuts it at the buffer size. A result that
        // fills the buffer may therefore be cut, so the buffer doubles (4096, then 8192, and so
        // on) and the read repeats. A failed read, such as one without /proc, gives an empty path.
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

// Read once as the process starts: an upgrade that replaces the file while the program runs
// turns the link into "<path> (deleted)", and the settings must stay where they were.
const std::string g_startPath = ReadOwnPath();
}  // namespace

std::string ExecutablePath() {
    if (!g_exeOverride.empty()) return g_exeOverride;
    return g_startPath;
}

void OverrideExecutablePath(const std::string& path) {
    g_exeOverride = path;
}

int MessageBox(Window* /*owner*/, const char* text, const char* caption, BoxStyle style) {
    BoxRequest request{text ? text : "", caption ? caption : "", style};
    if (g_answerer) return g_answerer(request);
    if (!qt::EnsureApplication()) {
        // No display to show it on: the text still reaches whoever started the program.
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        // With no display, an Ok-only box answers IDOK and a question answers IDCANCEL, as if the
        // user had declined.
        return style == BoxStyle::Ok ? IDOK : IDCANCEL;
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(request.caption));
    box.setText(QString::fromUtf8(request.text));
    if (style == BoxStyle::OkCancelQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape counts as Cancel, and any result other than Ok maps to IDCANCEL.
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // An Ok-only box returns IDOK however it is closed.
    box.exec();
    return IDOK;
}

void SetMessageBoxAnswerer(std::function<int(const BoxRequest&)> answerer) {
    g_answerer = std::move(answerer);
}

bool OpenUrl(const char* url) {
    // A null url becomes an empty string, so the hook and QUrl always get a valid string.
    std::string target = url != nullptr ? url : "";
    if (g_urlOpener) return g_urlOpener(target);
    if (!qt::EnsureApplication()) return false;
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(target)));
}

void SetUrlOpener(std::function<bool(const std::string& url)> opener) {
    g_urlOpener = std::move(opener);
}

bool BrowseForFolder(Window* owner, const char* prompt, const std::string& start,
                     std::string& chosen) {
    if (!qt::EnsureApplication()) return false;
    QFileDialog browser(dialog::DialogWidget(owner),
                        QString::fromUtf8(prompt != nullptr ? prompt : ""), ExistingStart(start));
    browser.setObjectName(QStringLiteral("folderBrowser"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setAcceptMode(QFileDialog::AcceptOpen);
    if (browser.exec() != QDialog::Accepted) return false;
    QStringList files = browser.selectedFiles();
    if (files.isEmpty()) return false;
    QFileInfo info(files.front());
    // The selection is checked again for being a folder. cleanPath then removes ".", ".." and
    // doubled separators from the absolute path.
    if (!info.isDir()) return false;
    chosen = QDir::cleanPath(info.absoluteFilePath()).toStdString();
    return true;
}

bool OpenWindowSystem() {
    return qt::EnsureApplication();
}

bool TraceEnabled() {
    // The variable is read once, on the first call, so later changes to it are ignored. Only the
    // exact value "1" turns tracing on.
    static const bool enabled = [] {
        const char* value = std::getenv("VELLORA_DX_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void DebugOutput(const char* text) {
    if (!TraceEnabled()) return;
    std::fputs(text ? text : "", stderr);
    // The flush makes each trace text appear at once, even if stderr is buffered.
    std::fflush(stderr);
}

}  // namespace platform::system
