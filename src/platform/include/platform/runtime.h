// The run's background work and its end. One Runtime is made at the top of WinMain and lives
// until the run ends: it owns the threads that decode pictures ahead of the show. At the end it
// cancels them and waits for them, at most kWorkerDeadlineMs, before anything static is
// destroyed, so no worker ever runs beside the program's own destruction.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

namespace picture {
class Prefetcher;
}

class Runtime {
public:
    // How long the end waits for a worker still inside a decode.
    static constexpr uint32_t kWorkerDeadlineMs = 2000;

    Runtime();
    // Without Finish (a test's runtime), a worker that outlives the deadline is left with its
    // state, which is then never freed, instead of ending the process.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Ends the run's background work and prints the summary of the run's messages; returns
    // exitStatus. A worker still inside a library call at the deadline cannot be stopped
    // safely, so the process then ends here with _exit(exitStatus), destructors unrun.
    int Finish(int exitStatus);

private:
    std::unique_ptr<picture::Prefetcher> prefetcher_;
};

}  // namespace platform
