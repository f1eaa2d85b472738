// The background decode of the next picture: one job at a time on a thread of its own, handed
// over when the show asks for that path. The show never waits for a job in a way input cannot
// end: a read stuck on a disk that stopped answering costs a skipped picture, not the show.
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "platform/messages.h"
#include "platform/picture.h"

namespace platform::picture {
namespace {

// What identifies the file's content without reading it again.
struct FileStamp {
    bool ok = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const {
        return ok && other.ok && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    FileStamp stamp;
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp = FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return stamp;
}

Picture* DecodeNow(const std::string& path, const SizeForPicture& sizeFor) {
    Picture* picture = Open(OpenFile(path));
    if (picture == nullptr) return nullptr;
    int naturalWidth = 0;
    int naturalHeight = 0;
    NaturalSize(picture, naturalWidth, naturalHeight);
    int width = 0;
    int height = 0;
    sizeFor(naturalWidth, naturalHeight, width, height);
    if (width <= 0 || height <= 0 || !Decode(picture, width, height)) {
        Release(picture);
        return nullptr;
    }
    return picture;
}

// One prefetch, shared by the worker and the slot; whichever is last frees the picture.
struct Job {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // nobody will take the picture: the worker frees it
    Picture* picture = nullptr;
    FileStamp stamp;
};

// The workers still running, abandoned ones included. Made once and never freed: a worker
// stuck in a read may outlive every other object of the program.
struct Workers {
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
};

Workers& LiveWorkers() {
    static auto* workers = new Workers();
    return *workers;
}

void Run(const std::shared_ptr<Job>& job, const std::string& path, const SizeForPicture& sizeFor) {
    Picture* picture = nullptr;
    try {
        picture = DecodeNow(path, sizeFor);
    } catch (const std::bad_alloc&) {
        picture = nullptr;
    }
    std::lock_guard<std::mutex> hold(job->lock);
    if (job->abandoned) {
        Release(picture);
    } else {
        job->picture = picture;
    }
    job->done = true;
    job->finished.notify_all();
}

// A worker's thread body: the job, then its leave from the count.
void Work(std::shared_ptr<Job> job, std::string path, SizeForPicture sizeFor) {
    Run(job, path, sizeFor);
    Workers& workers = LiveWorkers();
    std::lock_guard<std::mutex> hold(workers.lock);
    --workers.running;
    workers.changed.notify_all();
}

// Waits on the condition until `ready` holds (true) or input waits in the queue (false).
template <typename Ready>
bool WaitOrInput(std::mutex& lock, std::condition_variable& changed, Ready ready) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            if (changed.wait_for(hold, std::chrono::milliseconds(20), ready)) return true;
        }
        if (messages::InputWaiting()) return false;
    }
}

// Waits for the job until it is done (true) or input waits in the queue (false).
bool WaitFor(Job& job) {
    return WaitOrInput(job.lock, job.finished, [&job] { return job.done; });
}

// Waits until no worker runs (true) or input waits in the queue (false).
bool WaitForWorkers() {
    Workers& workers = LiveWorkers();
    return WaitOrInput(workers.lock, workers.changed, [&workers] { return workers.running == 0; });
}

// Gives the job up: its picture is freed now, or by the worker when it finishes.
void Abandon(Job& job) {
    std::lock_guard<std::mutex> hold(job.lock);
    if (job.done) {
        Release(job.picture);
        job.picture = nullptr;
    } else {
        job.abandoned = true;
    }
}

// The one prefetch in flight or done. At exit the workers still running are given a moment to
// finish (a decode must not run on while the libraries it uses are unloaded) and then left
// behind, so a stuck read never holds up the end of the program.
struct PrefetchSlot {
    std::mutex lock;
    std::string path;
    std::shared_ptr<Job> job;
    ~PrefetchSlot() {
        Drop();
        Workers& workers = LiveWorkers();
        std::unique_lock<std::mutex> hold(workers.lock);
        workers.changed.wait_for(hold, std::chrono::milliseconds(500),
                                 [&workers] { return workers.running == 0; });
    }
    void Drop() {
        if (job != nullptr) Abandon(*job);
        job.reset();
        path.clear();
    }
};

PrefetchSlot& Slot() {
    static PrefetchSlot slot;
    return slot;
}

}  // namespace

void Prefetch(const std::string& path, SizeForPicture sizeFor) {
    if (path.empty() || !sizeFor) return;
    PrefetchSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.lock);
    // The previous job ends first, so two large decodes never hold memory at once.
    // Every earlier worker ends first (abandoned ones too), so two decodes never hold memory
    // at once. Input cut the wait short: no new job, so the show ends without one more read.
    if (!WaitForWorkers()) {
        slot.Drop();
        return;
    }
    slot.Drop();
    auto job = std::make_shared<Job>();
    // Stamped now: a file changed from here on no longer matches, whenever the worker reads it.
    job->stamp = StampOf(path);
    if (!job->stamp.ok) return;
    Workers& workers = LiveWorkers();
    try {
        std::lock_guard<std::mutex> count(workers.lock);
        std::thread(Work, job, path, std::move(sizeFor)).detach();
        ++workers.running;
    } catch (const std::system_error&) {
        return;  // no thread to be had: the show reads the file in its own turn
    }
    slot.path = path;
    slot.job = std::move(job);
}

Picture* TakePrefetched(const std::string& path, bool* gaveUp) {
    if (gaveUp != nullptr) *gaveUp = false;
    PrefetchSlot& slot = Slot();
    std::lock_guard<std::mutex> hold(slot.lock);
    if (slot.job == nullptr || slot.path != path) return nullptr;
    if (!WaitFor(*slot.job)) {
        if (gaveUp != nullptr) *gaveUp = true;
        slot.Drop();
        return nullptr;
    }
    Picture* picture = nullptr;
    {
        std::lock_guard<std::mutex> done(slot.job->lock);
        std::swap(picture, slot.job->picture);
    }
    bool same = slot.job->stamp == StampOf(path);
    slot.Drop();
    if (picture != nullptr && !same) {
        Release(picture);
        return nullptr;
    }
    return picture;
}

}  // namespace platform::picture
