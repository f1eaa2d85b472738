// Settings files the profile functions refuse: one that exists but cannot be read whole is read
// as missing, said once on standard error, and never written over; and a settings file's
// symbolic links are followed only where the kernel's protected_symlinks rule would.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/qt/file_replace.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using platform::profile::GetInt;
using platform::profile::WriteString;
using vxtest::ReadFile;
using vxtest::TempDir;
using vxtest::WriteFile;

constexpr uid_t kNobody = 65534;

// A settings file as a user keeps it: comments, every SYSTEM key, the caption font, the
// display switches.
const std::string kSettings =
    "; Vellora-DX\n"
    "[SYSTEM]\n"
    "PICTURE_FOLDER=/home/u/写真\nPICTURE_LOWER_FOLDER=1\nDISPLAY_FILE_KIND=6\nDISPLAY_ORDER=1\n"
    "MAX_SEARCH_FILE_NUM=1000\nCHANGE_SECOND=10\nDRAW_SPEED=3\nEFFECT=1\nPRINT_FILENAME=1\n"
    "READ_FILE_POS=3\nSOUND_MEDIA=8\nSOUND_FOLDER=/home/u/音楽\nSOUND_LOWER_FOLDER=1\n"
    "SOUND_ORDER=1\nAFTER_IMAGE=1\nPOSE_SECOND=2\nDRAW_POSTION=1\n"
    "\n; the caption\n[FONT]\nLF_HEIGHT=-24\nLF_FACENAME=ＭＳ 明朝\n"
    "[DISPLAY]\nSHARP=0\nWIDE=1\n";

// What a child process answered and wrote on standard error.
struct ChildReport {
    std::string answer;
    std::string errors;
};

// Runs `body` in a child process, as `user` when the test runs as root, and collects what it
// answers; nothing when it does not end within the deadline (it is killed then), ends by a
// signal or cannot become the user. Its memory is bounded where the build allows it, so a
// reader that never stops fails quickly instead of filling the machine.
std::optional<ChildReport> InChild(const std::function<std::string()>& body,
                                   std::optional<uid_t> user = std::nullopt) {
    int answer[2];
    int errors[2];
    if (pipe2(answer, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errors[1], STDERR_FILENO);
        if (user && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) {
            _exit(2);
        }
#ifndef VX_ADDRESS_SANITIZER
        // A gibibyte beyond the address space the child starts with.
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{1} << 30);
        struct rlimit memory {
            limit, limit
        };
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::string text = body();
        for (size_t done = 0; done < text.size();) {
            ssize_t n = write(answer[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(answer[1]);
    close(errors[1]);
    ChildReport report;
    pollfd fds[2] = {{answer[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string* into[2] = {&report.answer, &report.errors};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<size_t>(n));
                continue;
            }
            close(fds[i].fd);
            fds[i].fd = -1;
            --open;
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    if (open > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return std::nullopt;
    }
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return report;
}

// What lies at a path, for telling whether anything changed: its kind, a link's text, a
// file's owner, permission bits and bytes.
std::string Describe(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) {
        char text[4096];
        ssize_t n = readlink(path.c_str(), text, sizeof text);
        return "link to " + std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
    }
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISCHR(st.st_mode)) return "character device";
    if (S_ISDIR(st.st_mode)) return "folder";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string bytes = ReadFile(path);
    return "file of user " + std::to_string(st.st_uid) + ", mode " + mode + ", " +
           std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(bytes));
}

// The lines a reading of the file that refuses it prints: one, whatever the number of reads.
std::string RefusalLine(const std::string& ini, const std::string& why) {
    return "vellora-dx: "
           "設定ファイルを読めません。既定の設定で動き、このファイルには書き込みません: " +
           ini + " (" + why + ")\n";
}

struct RefusedCase {
    const char* name;
    std::function<void(const TempDir& dir, const std::string& ini)> make;
    const char* why;
    bool asOwner;  // read by the file's owner, who is `nobody` when the test runs as root
};

const RefusedCase kRefusedCases[] = {
    {"write-only for its owner (0200)",
     [](const TempDir& dir, const std::string& ini) {
         // The owner's folder, which the owner could write to: only the file is closed.
         chmod(dir.path().c_str(), 0755);
         WriteFile(ini, kSettings);
         chmod(ini.c_str(), 0200);
         if (geteuid() == 0) {
             ASSERT_EQ(chown((dir / "home").c_str(), kNobody, kNobody), 0);
             ASSERT_EQ(chown(ini.c_str(), kNobody, kNobody), 0);
         }
     },
     "読み取りの権限がありません", true},
    {"larger than 1 MiB",
     [](const TempDir&, const std::string& ini) {
         std::string text = kSettings;
         while (text.size() <= 1u << 20) text += "; " + std::string(97, 'x') + "\n";
         WriteFile(ini, text);
     },
     "大きすぎます (1 MiB まで)", false},
    {"a pipe",
     [](const TempDir&, const std::string& ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0); },
     "通常のファイルではありません", false},
    {"a link to a pipe",
     [](const TempDir& dir, const std::string& ini) {
         ASSERT_EQ(mkfifo((dir / "home/pipe").c_str(), 0644), 0);
         ASSERT_EQ(symlink("pipe", ini.c_str()), 0);
     },
     "通常のファイルではありません", false},
    {"a link to /dev/zero",
     [](const TempDir&, const std::string& ini) {
         ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0);
     },
     "通常のファイルではありません", false},
    {"a folder", [](const TempDir&, const std::string& ini) { vxtest::MakeDirs(ini); },
     "通常のファイルではありません", false},
    {"a loop of links",
     [](const TempDir& dir, const std::string& ini) {
         ASSERT_EQ(symlink("other.ini", ini.c_str()), 0);
         ASSERT_EQ(symlink("vellora-dx.ini", (dir / "home/other.ini").c_str()), 0);
     },
     "シンボリックリンクが多すぎるか、循環しています", false},
};

// Each is read in a child process that must end at once: a pipe is never waited on, and
// /dev/zero is never read.
TEST(ProfileRefusal, AFileThatCannotBeReadWholeIsNeitherReadNorWritten) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        vxtest::MakeDirs(dir / "home");
        const std::string ini = dir / "home/vellora-dx.ini";
        c.make(dir, ini);
        const std::string before = Describe(ini);
        std::optional<ChildReport> report = InChild(
            [&] {
                int pos = GetInt("SYSTEM", "READ_FILE_POS", -1, ini);
                bool written = WriteString("SYSTEM", "READ_FILE_POS", "9", ini);
                int again = GetInt("SYSTEM", "READ_FILE_POS", -1, ini);
                return std::to_string(pos) + (written ? " written " : " refused ") +
                       std::to_string(again);
            },
            c.asOwner ? std::optional<uid_t>(kNobody) : std::nullopt);
        ASSERT_TRUE(report) << "the reader did not end at once, or crashed";
        EXPECT_EQ(report->answer, "-1 refused -1");
        EXPECT_EQ(report->errors, RefusalLine(ini, c.why));
        EXPECT_EQ(Describe(ini), before);
        if (c.asOwner) {
            EXPECT_EQ(ReadFile(ini), kSettings);
        }
    }
    struct stat zero {};
    ASSERT_EQ(stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode));
}

// The limit is the size: a file of exactly 1 MiB is a settings file like any other.
TEST(ProfileRefusal, AFileOfOneMebibyteIsReadAndWritten) {
    TempDir dir;
    const std::string ini = dir / "vellora-dx.ini";
    std::string text = "[SYSTEM]\nREAD_FILE_POS=3\n";
    text += "; " + std::string((1u << 20) - text.size() - 3, 'x') + "\n";
    ASSERT_EQ(text.size(), 1u << 20);
    WriteFile(ini, text);
    EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, ini), 3);
    ASSERT_TRUE(WriteString("SYSTEM", "READ_FILE_POS", "4", ini));
    EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, ini), 4);
}

// ---- Links: the kernel's protected_symlinks rule --------------------------------------------

TEST(ProfileLinks, TheRuleIsTheKernels) {
    const uid_t me = 1000;
    const uid_t owner = 2000;  // the folder's
    const uid_t other = 3000;
    struct Case {
        const char* name;
        mode_t folder;
        uid_t link;
        bool follows;
    } cases[] = {
        {"ordinary folder, another user's link", 0755, other, true},
        {"world-writable folder without the sticky bit", 0777, other, true},
        {"sticky folder only its owner writes", 01755, other, true},
        {"sticky folder its group writes", 01775, other, true},
        {"sticky folder others write but nobody reads", 01703, other, false},
        {"/tmp: another user's link", 01777, other, false},
        {"/tmp: my own link", 01777, me, true},
        {"/tmp: the folder owner's link", 01777, owner, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::files::MayFollowLink(S_IFDIR | c.folder, owner, c.link, me), c.follows)
            << c.name;
    }
    // Root is held to it as well, as the kernel holds it.
    EXPECT_FALSE(platform::files::MayFollowLink(S_IFDIR | 01777, owner, other, 0));
    EXPECT_TRUE(platform::files::MayFollowLink(S_IFDIR | 01777, 0, 0, 0));
}

// A copy run from /tmp/vxv keeps its settings in /tmp/vxv.ini: a link another user plants there
// must not lead the program to the victim's file. The folders stand in for /tmp (sticky and
// writable by everyone) and for ordinary ones; the links are given their owners with lchown.
TEST(ProfileLinks, ASettingsLinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const uid_t other = 1234;
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool follows;
    } cases[] = {
        {"another user's link in a sticky world-writable folder", 01777, 0, kNobody, false},
        {"my own link there", 01777, 0, 0, true},
        {"the folder owner's link there", 01777, kNobody, kNobody, true},
        {"a third user's link in a folder of another", 01777, kNobody, other, false},
        {"another user's link in an ordinary folder", 0755, 0, kNobody, true},
        {"another user's link in a world-writable folder without the sticky bit", 0777, 0, kNobody,
         true},
        {"another user's link in a sticky folder only its owner writes", 01755, 0, kNobody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string precious = dir / "victim/precious.bin";
        const std::string original = "[SYSTEM]\nREAD_FILE_POS=1\n";
        WriteFile(precious, original);
        const std::string folder = dir / "shared";
        vxtest::MakeDirs(folder);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const std::string ini = folder + "/vxv.ini";
        ASSERT_EQ(symlink(precious.c_str(), ini.c_str()), 0);
        ASSERT_EQ(lchown(ini.c_str(), c.linkOwner, c.linkOwner), 0);

        EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, ini), c.follows ? 1 : -1);
        EXPECT_EQ(WriteString("SYSTEM", "READ_FILE_POS", "2", ini), c.follows);
        EXPECT_EQ(ReadFile(precious), c.follows ? "[SYSTEM]\nREAD_FILE_POS=2\n" : original);
        EXPECT_EQ(Describe(ini), "link to " + precious);
    }
}

// Every hop of a chain is judged: my own link that leads on through a planted one is refused,
// and a planted link to a file that does not exist yet makes none.
TEST(ProfileLinks, EveryHopOfAChainIsJudged) {
    if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    TempDir dir;
    const std::string precious = dir / "victim/precious.bin";
    const std::string original = "[SYSTEM]\nREAD_FILE_POS=1\n";
    WriteFile(precious, original);
    const std::string tmp = dir / "tmp";
    vxtest::MakeDirs(tmp);
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    const std::string planted = tmp + "/planted.ini";
    ASSERT_EQ(symlink(precious.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
    const std::string mine = dir / "home/vellora-dx.ini";
    vxtest::MakeDirs(dir / "home");
    ASSERT_EQ(symlink("../tmp/planted.ini", mine.c_str()), 0);
    EXPECT_EQ(GetInt("SYSTEM", "READ_FILE_POS", -1, mine), -1);
    EXPECT_FALSE(WriteString("SYSTEM", "READ_FILE_POS", "2", mine));
    EXPECT_EQ(ReadFile(precious), original);

    const std::string dangling = tmp + "/dangling.ini";
    ASSERT_EQ(symlink((dir / "victim/new.bin").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(lchown(dangling.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(WriteString("SYSTEM", "READ_FILE_POS", "2", dangling));
    EXPECT_FALSE(vxtest::FileExists(dir / "victim/new.bin"));
}

}  // namespace
