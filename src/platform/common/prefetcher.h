// The background decode of the next picture, owned by the run's Runtime. The show calls it
// from its one thread; the workers it starts touch only their job and the count of workers.
// Both back ends share it; each tells how a file's identity is stamped (StampOf).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture.h"

namespace platform::picture {

// What identifies a file's content without reading it again: the same stamp before and after
// means the same bytes, as far as the file system tells.
struct FileStamp {
    bool ok = false;
    unsigned long long device = 0;
    unsigned long long file = 0;  // the inode, or Windows' file index
    long long size = 0;
    long long modified = 0;  // in the system's own unit
    bool operator==(const FileStamp& other) const {
        return ok && other.ok && device == other.device && file == other.file &&
               size == other.size && modified == other.modified;
    }
};

// The stamp of the file at the path now; not ok when it cannot be told.
FileStamp StampOf(const std::string& path);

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
