// The lines that tell a user what went wrong, on standard error.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/system.h"
#include "platform/text_encoding.h"

namespace platform::system {
namespace {

constexpr const char* kSkippedRestText = "ほかに %d 件の画像を飛ばしました";

struct Reports {
    std::mutex lock;
    std::set<std::string> printed;
    int shownSkips = 0;
    int hiddenSkips = 0;
};

// Never freed: a thread that reports late must not find it destroyed.
Reports& State() {
    static auto* reports = new Reports();
    return *reports;
}

// Prints the line unless it was printed before; the caller holds the lock.
bool PrintOnce(Reports& reports, const std::string& text) {
    if (!reports.printed.insert(text).second) return false;
    std::fprintf(stderr, "vellora-dx: %s\n", text::EscapeForLine(text).c_str());
    std::fflush(stderr);
    return true;
}

}  // namespace

void ReportProblem(const std::string& text) {
    Reports& reports = State();
    std::lock_guard<std::mutex> hold(reports.lock);
    PrintOnce(reports, text);
}

void ReportSkippedPicture(const std::string& text) {
    Reports& reports = State();
    std::lock_guard<std::mutex> hold(reports.lock);
    if (reports.shownSkips < kShownSkips) {
        if (PrintOnce(reports, text)) ++reports.shownSkips;
    } else if (reports.printed.insert(text).second) {
        ++reports.hiddenSkips;
    }
}

void ReportSkippedRest() {
    Reports& reports = State();
    std::lock_guard<std::mutex> hold(reports.lock);
    if (reports.hiddenSkips == 0) return;
    char line[128];
    std::snprintf(line, sizeof line, kSkippedRestText, reports.hiddenSkips);
    reports.hiddenSkips = 0;
    PrintOnce(reports, line);
}

}  // namespace platform::system
