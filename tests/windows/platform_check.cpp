// The Windows back end's windows, message queue, files, settings file and lock on the real
// system (under Wine here): each case prints what went wrong, and the program fails when any did.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/settings_file.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/win32/windows_api.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Count of failed expectations across every check; main turns it into the exit status.
int g_failures = 0;

// Records a failure and prints it, but never stops the run, so each later check still runs and
// reports.
void Expect(bool holds, const std::string& what) {
    if (holds) return;
    ++g_failures;
    std::printf("FAIL: %s\n", what.c_str());
}

// Set from the command line in main before any check runs; every test file lives below it.
std::string g_folder;

std::string Path(const std::string& name) {
    return g_folder + "/" + name;
}

// If the file cannot be opened, this writes nothing and reports nothing, so the later Expect on
// that file is the only sign.
void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Makes the file's last write older than a stale temporary's age.
void Age(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond steps, so seconds are multiplied by 10000000; the extra 60
    // seconds puts the file plainly past the stale age rather than on its edge.
    time.QuadPart -= static_cast<ULONGLONG>(files::kStaleTemporarySeconds + 60) * 10000000;
    FILETIME old{time.LowPart, time.HighPart};
    // Only the last-write time moves; the null creation and access times are left as they were.
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
}

int g_destroys = 0;
int g_closes = 0;
// Every message gets 0; WM_CLOSE destroys the window, so the WM_DESTROY that follows reaches this
// same procedure and is counted.
intptr_t CountingProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
    if (message == WM_DESTROY) ++g_destroys;
    if (message == WM_CLOSE) {
        ++g_closes;
        window::Destroy(window);
    }
    return 0;
}

// Takes every message of the queue, dispatching it; the numbers taken.
std::vector<uint32_t> Drain() {
    std::vector<uint32_t> taken;
    Message message;
    // Peek is false once the queue is empty; each message is dispatched so CountingProc runs for
    // it.
    while (messages::Peek(message)) {
        taken.push_back(message.message);
        messages::Dispatch(message);
    }
    return taken;
}

void CheckQueue() {
    Window* window = window::CreateMessageWindow(CountingProc);
    Expect(window != nullptr && window::IsWindow(window), "a message-only window is made");
    // A post from another thread wakes the wait and arrives.
    std::thread poster([window] { messages::Post(window, WM_CLOSE, 0, 0); });
    // Wait must return true because the poster's message arrived, well before its limit of 5000.
    Expect(messages::Wait(5000), "a post from another thread ends the wait");
    poster.join();
    // Dispatching the posted WM_CLOSE is what destroys the window, so both counters move here.
    Drain();
    Expect(g_closes == 1 && g_destroys == 1, "the close is dispatched and WM_DESTROY comes once");
    Expect(!window::IsWindow(window), "a destroyed window is gone");
    // The pointer now names a destroyed window; the post must leave nothing for Drain to take.
    messages::Post(window, WM_CLOSE, 0, 0);
    Expect(Drain().empty(), "a message for a destroyed window is dropped");
    // A second Destroy must not send another WM_DESTROY, which g_destroys staying at 1 shows.
    window::Destroy(window);
    Expect(g_destroys == 1, "destroying twice does nothing the second time");
    // Without a message, the wait ends with its time.
    Expect(!messages::Wait(50), "an empty queue's wait ends with its time");
    // WM_QUIT is only peeked, not dispatched, so its wParam can be read directly.
    messages::PostQuit(3);
    Message quit;
    Expect(messages::Peek(quit) && quit.message == WM_QUIT && quit.wParam == 3,
           "PostQuit's WM_QUIT carries the exit code");
}

void CheckSettingsFile() {
    const std::string ini = Path("check.ini");
    // This expects check.ini not to exist yet, so the folder given on the command line must start
    // without it.
    files::SettingsFile missing = files::ReadSettingsFile(ini);
    Expect(missing.state == files::SettingsFile::State::Missing && missing.target == ini,
           "a missing file reads as Missing at its path");
    Expect(files::ReplaceAtomically(ini, "[SYSTEM]\r\nA=1\r\n"), "a new file is written");
    files::SettingsFile read = files::ReadSettingsFile(ini);
    Expect(read.state == files::SettingsFile::State::Read && read.bytes == "[SYSTEM]\r\nA=1\r\n" &&
               read.mode == 0644,
           "the written file reads back whole, writable");
    Expect(files::ReplaceAtomically(ini, "B=2\n") && files::ReadSettingsFile(ini).bytes == "B=2\n",
           "an existing file is replaced");
    const std::string nested = Path("made/below/check.ini");
    // This also makes the folder "made", which CheckFiles later finds in its listing and uses for
    // a second path to the same folder.
    Expect(files::ReplaceAtomically(nested, "C=3\n") &&
               files::ReadSettingsFile(nested).bytes == "C=3\n",
           "missing folders are made for a new file");
    // One byte above kMaxSettingsBytes, the smallest size that must be refused.
    WriteBytes(Path("big.ini"), std::string(files::kMaxSettingsBytes + 1, 'x'));
    files::SettingsFile big = files::ReadSettingsFile(Path("big.ini"));
    Expect(big.state == files::SettingsFile::State::Refused && !big.why.empty(),
           "a file above the limit is refused with a reason");
    files::SettingsFile folder = files::ReadSettingsFile(g_folder);
    Expect(folder.state == files::SettingsFile::State::Refused, "a folder is refused");
    Expect(!files::ReplaceAtomically(g_folder, "x"), "a folder is never written over");
    // Only old temporaries of this very name go.
    WriteBytes(Path("check.ini.Ab12Cd"), "being written by another process");
    WriteBytes(Path("check.ini.Zz99Yy"), "left by a killed writer");
    WriteBytes(Path("check.ini.old"), "not ours");
    Age(Path("check.ini.Zz99Yy"));
    Age(Path("check.ini.old"));
    // Takes the settings file's own path, and looks only for temporaries of that name beside it.
    files::RemoveStaleTemporaries(ini);
    Expect(files::Exists(Path("check.ini.Ab12Cd").c_str()), "a young temporary stays");
    Expect(!files::Exists(Path("check.ini.Zz99Yy").c_str()), "an old temporary goes");
    Expect(files::Exists(Path("check.ini.old").c_str()), "another name stays");
}

void CheckFiles() {
    WriteBytes(Path("list/a.jpg"), "a");
    files::Directory* dir = files::OpenDirectory(g_folder.c_str());
    Expect(dir != nullptr, "the folder opens");
    // sawList follows the "made" folder created in CheckSettingsFile; the last entry of a matching
    // name decides each flag.
    bool sawList = false;
    bool sawIni = false;
    files::DirEntry entry;
    while (dir != nullptr && files::ReadDirectory(dir, entry)) {
        if (std::string(entry.name) == "made") sawList = entry.bDirectory;
        if (std::string(entry.name) == "check.ini") sawIni = !entry.bDirectory;
    }
    Expect(sawList && sawIni, "the listing names folders and files with their kind");
    // "made/.." names g_folder by another spelling; dir is still open here, so both handles are
    // compared and then closed.
    files::Directory* again = files::OpenDirectory((g_folder + "/made/..").c_str());
    Expect(again != nullptr && files::DirectoryId(again) == files::DirectoryId(dir),
           "the same folder by another path has the same id");
    files::CloseDirectory(again);
    files::CloseDirectory(dir);
    Expect(files::OpenDirectory(Path("check.ini").c_str()) == nullptr, "a file is no folder");
    FILE* stream = files::OpenRegularFileStream(Path("check.ini"));
    Expect(stream != nullptr, "a regular file opens as a stream");
    if (stream != nullptr) std::fclose(stream);
    Expect(files::OpenRegularFileStream(g_folder) == nullptr, "a folder does not open");
    // NUL is a device, not a regular file, so it must give no stream.
    Expect(files::OpenRegularFileStream("NUL") == nullptr, "a device does not open");
    const std::string home = files::ExpandHome("~/Pictures");
    // "/Pictures" is 9 characters, so a size above 9 means some profile path came before it.
    Expect(home.size() > 9 && home.find('\\') == std::string::npos && home.ends_with("/Pictures"),
           "~/ stands for the user's profile, with / separators: " + home);
    // Only a leading "~/" is expanded; "~name/" forms are returned unchanged.
    Expect(files::ExpandHome("~other/x") == "~other/x", "~user/ stays as it is");
    Expect(files::UserConfigFolder().ends_with("/Vellora-DX"),
           "the settings folder is under the application data: " + files::UserConfigFolder());
    Expect(files::CanWriteIn(g_folder), "a folder of ours can be written");
    Expect(!files::CanWriteIn(Path("no-such-folder")), "a missing folder cannot");
}

void CheckSystem() {
    const std::string exe = system::ExecutablePath();
    Expect(exe.ends_with("/platform_check.exe") && exe.find('\\') == std::string::npos,
           "the executable's path, with / separators: " + exe);
    system::InstanceLock* lock = nullptr;
    // The order matters: the lock is taken, refused while held, then taken again after release
    // into the reused second pointer.
    Expect(system::AcquireInstanceLock("check", &lock) == system::LockResult::Taken,
           "the lock is taken");
    system::InstanceLock* second = nullptr;
    Expect(system::AcquireInstanceLock("check", &second) == system::LockResult::HeldElsewhere,
           "a held lock is not taken again");
    system::ReleaseInstanceLock(lock);
    Expect(system::AcquireInstanceLock("check", &second) == system::LockResult::Taken,
           "a released lock is taken again");
    system::ReleaseInstanceLock(second);
    // The answerer returns IDCANCEL for any request, so MessageBox gives the answerer's value; the
    // empty function installed afterwards removes it for any later code.
    system::SetMessageBoxAnswerer([](const system::BoxRequest&) { return IDCANCEL; });
    Expect(system::MessageBox(nullptr, "t", "c", system::BoxStyle::OkCancelQuestion) == IDCANCEL,
           "an installed answerer answers the box");
    system::SetMessageBoxAnswerer({});
}

}  // namespace

// Exits with 2 without a folder argument; the checks run in this order because CheckFiles lists
// check.ini and "made", which CheckSettingsFile creates.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: platform_check FOLDER\n");
        return 2;
    }
    g_folder = argv[1];
    CheckQueue();
    CheckSettingsFile();
    CheckFiles();
    CheckSystem();
    std::printf("%s (%d failures)\n", g_failures == 0 ? "PASS" : "FAIL", g_failures);
    // Exit status 0 only when no expectation failed, otherwise 1.
    return g_failures == 0 ? 0 : 1;
}
