// System services: the executable's own path, the single-instance lock, message boxes,
// links, and debug output.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
struct Window;
}

namespace platform::system {

// Full path the running executable was started from, as it was at start-up (replacing the file
// later changes nothing); tests may override it to place the INI file.
std::string ExecutablePath();
void OverrideExecutablePath(const std::string& path);  // empty: the real path again

// The single-instance lock: an advisory lock on the file "<name>.lock" in the first of these
// folders where it can be made: $XDG_RUNTIME_DIR, else the private folder "vellora-dx-<uid>"
// (mode 0700, made when missing) in the temporary folder $TMPDIR, else in /tmp. The system frees
// it when the process ends, however it ends. Locks of different names are independent.
// A private folder that is a symbolic link, not a folder, another user's or open to others, and
// a lock file that is a link or another user's, are refused: one ReportProblem line names it
// and why, and the lock is Unavailable.
struct InstanceLock;

enum class LockResult {
    Taken,          // *lock holds it
    HeldElsewhere,  // another process holds it
    Unavailable,    // no lock file could be made, or the one found was refused
};

enum class LockFile {
    Kept,              // the file stays for the next run
    RemovedOnRelease,  // a lock of passing names (one a daemon's window): removed on release
};

// Takes the lock into *lock (nullptr unless Taken).
LockResult AcquireInstanceLock(const char* name, InstanceLock** lock,
                               LockFile file = LockFile::Kept);

// Frees the lock (removing its file first when it was taken as RemovedOnRelease); nullptr is
// ignored.
void ReleaseInstanceLock(InstanceLock* lock);

// The lock file paths for a name, in the order they are tried.
std::vector<std::string> InstanceLockPaths(const char* name);

enum class BoxStyle { Ok, OkCancelQuestion };
enum : int { IDOK = 1, IDCANCEL = 2 };

struct BoxRequest {
    std::string text;
    std::string caption;
    BoxStyle style = BoxStyle::Ok;
};

// A modal message box; returns IDOK or IDCANCEL (the box's close button answers IDCANCEL when
// there is a Cancel button, IDOK otherwise).
int MessageBox(Window* owner, const char* text, const char* caption, BoxStyle style);

// Installs a function that answers message boxes instead of showing them (tests); an empty
// function restores the real boxes.
void SetMessageBoxAnswerer(std::function<int(const BoxRequest&)> answerer);

// Hands a web address or mailto: link to the desktop's handler (xdg-open); false when no
// handler took it. Nothing waits for the handler.
bool OpenUrl(const char* url);
// Installs a function that receives the links instead of the desktop (tests); an empty
// function restores the desktop's handler.
void SetUrlOpener(std::function<bool(const std::string& url)> opener);

// The folder chooser: a modal directory dialog over `owner` (a dialog, or nullptr) titled
// with the prompt, opening on `start` (its nearest existing folder, else the home folder).
// Only existing folders can be chosen. True with the chosen folder's absolute path in
// `chosen`; false when the user cancelled or no display can be reached.
bool BrowseForFolder(Window* owner, const char* prompt, const std::string& start,
                     std::string& chosen);

// Connects to the window system when a display can be reached (Qt would abort otherwise);
// false when there is none. Later services that need it connect on their own as well.
bool OpenWindowSystem();

// Termination requests: once this is called, SIGTERM, SIGINT and SIGHUP no longer end the
// process at once but call `handler` on the main thread, from the window system's event
// processing (each time the message queue is read, and inside a dialog's modal loop). No
// library's own signal handling replaces it. Without a window-system connection the signals
// keep their default action.
void SetTerminationHandler(std::function<void()> handler);

// True when a termination signal has come that no one has taken yet (from the moment it comes,
// before the handler runs), so work that does not read the message queue, such as a long folder
// search, can stop early. The request is taken: the next call is false until another signal
// comes. The handler, when it runs, takes it too.
bool TakeTerminationRequest();

// Tells the user of a problem they can act on: one line on standard error, "vellora-dx: " and
// the text, made safe for a terminal (text::EscapeForLine), so nothing read from the disk can
// drive the terminal or forge a line. The same text is printed once a run. Safe from any thread.
void ReportProblem(const std::string& text);

// Skipped pictures can be countless (a folder of empty files): the first kShownSkips distinct
// ones of a run are reported as ReportProblem does, the rest only counted.
constexpr int kShownSkips = 20;
void ReportSkippedPicture(const std::string& text);

// At the run's end: one line with the count of the skipped pictures not reported, if any.
void ReportSkippedRest();

// True when the trace is asked for: VELLORA_DX_TRACE=1 in the environment as the program starts.
bool TraceEnabled();

// Writes a trace line to standard error, only while TraceEnabled(); otherwise standard error
// carries nothing but the lines of ReportProblem.
void DebugOutput(const char* text);

}  // namespace platform::system
