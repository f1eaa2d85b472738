// The background decode of the next picture, owned by the run's Runtime. The show calls it
// from its one thread; the workers it starts touch only their job and the count of workers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture.h"

namespace platform::picture {

class Prefetcher {
public:
    Prefetcher();
    ~Prefetcher();
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    void Prefetch(const std::string& path, SizeForPicture sizeFor, bool backdrop);
    Picture* Take(const std::string& path, bool* gaveUp);

    // Drops the job, refuses new ones and waits up to the deadline for every worker to end;
    // true when all ended and were joined.
    bool Stop(std::chrono::milliseconds deadline);

    // The prefetcher the show's calls reach (the runtime's), or nullptr.
    static Prefetcher* Current();
    static void SetCurrent(Prefetcher* prefetcher);

    struct Job;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> ended;  // guarded by lock_
    };

    void Drop();
    bool WaitForWorkers();
    void JoinEnded();
    bool StartWorker(const std::shared_ptr<Job>& job, std::string path, SizeForPicture sizeFor);

    // The show's thread only.
    std::string path_;
    std::shared_ptr<Job> job_;

    // Shared with the workers.
    std::mutex lock_;
    std::condition_variable changed_;
    int running_ = 0;
    bool stopped_ = false;
    std::vector<Worker> workers_;
};

}  // namespace platform::picture
