#include "platform/runtime.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "platform/common/prefetcher.h"
#include "platform/system.h"

namespace platform {

Runtime::Runtime() : prefetcher_(std::make_unique<picture::Prefetcher>()) {
    // A photo's decode allocates planes of tens of megabytes on the decoders' threads. With a
    // fixed threshold they are mapped and given back when freed; glibc's sliding threshold
    // would keep them in the threads' heaps, and the show's memory would stay at its peak.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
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
        ::_exit(exitStatus);
    }
    prefetcher_.reset();
    return exitStatus;
}

}  // namespace platform
