// The run's background work (the picture prefetch worker) and its end.
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/common/memory_tuning.h"
#include "platform/common/prefetcher.h"
#include "platform/system.h"

namespace platform {

Runtime::Runtime() : prefetcher_(std::make_unique<picture::Prefetcher>()) {
    TuneMemoryForDecodes();
    picture::Prefetcher::SetCurrent(prefetcher_.get());
}

Runtime::~Runtime() {
    if (prefetcher_ == nullptr) return;
    picture::Prefetcher::SetCurrent(nullptr);
    if (!prefetcher_->Stop(std::chrono::milliseconds(kWorkerDeadlineMs))) {
        // A worker still runs and may touch the prefetcher when it returns: keep it for good.
        [[maybe_unused]] picture::Prefetcher* kept = prefetcher_.release();
    }
}

int Runtime::Finish(int exitStatus) {
    picture::Prefetcher::SetCurrent(nullptr);
    const bool stopped = prefetcher_->Stop(std::chrono::milliseconds(kWorkerDeadlineMs));
    system::ReportSkippedRest();
    if (!stopped) {
        std::fflush(nullptr);
        std::_Exit(exitStatus);
    }
    prefetcher_.reset();
    return exitStatus;
}

}  // namespace platform
