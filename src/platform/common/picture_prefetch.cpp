// The background decode of the next picture: one job at a time on a thread of its own, handed
// over when the show asks for that path. The show never waits for a job in a way input cannot
// end: a read stuck on a disk that stopped answering costs a skipped picture, not the show.
#include <atomic>
#include <new>
#include <system_error>

#include "platform/common/prefetcher.h"
#include "platform/messages.h"

namespace platform::picture {
namespace {

Picture* DecodeNow(const std::string& path, const SizeForPicture& sizeFor, bool backdrop) {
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
    if (backdrop) MakeBackdrop(picture);
    return picture;
}

// Waits on the condition until `ready` holds (true) or input waits in the queue (false). The
// lock is never held while the queue is read: reading it runs the window system's events.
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

std::atomic<Prefetcher*> g_current{nullptr};

}  // namespace

// One prefetch, shared by the worker and the show; whichever is last frees the picture.
struct Prefetcher::Job {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // nobody will take the picture: the worker frees it
    Picture* picture = nullptr;
    FileStamp stamp;
    bool backdrop = false;  // make the picture's softened copy as well

    void Run(const std::string& path, const SizeForPicture& sizeFor) {
        Picture* decoded = nullptr;
        try {
            decoded = DecodeNow(path, sizeFor, backdrop);
        } catch (const std::bad_alloc&) {
            decoded = nullptr;
        }
        std::lock_guard<std::mutex> hold(lock);
        if (abandoned) {
            Release(decoded);
        } else {
            picture = decoded;
        }
        done = true;
        finished.notify_all();
    }

    // Gives the job up: its picture is freed now, or by the worker when it finishes.
    void Abandon() {
        std::lock_guard<std::mutex> hold(lock);
        if (done) {
            Release(picture);
            picture = nullptr;
        } else {
            abandoned = true;
        }
    }
};

Prefetcher::Prefetcher() = default;

Prefetcher::~Prefetcher() {
    Drop();
    JoinEnded();
}

Prefetcher* Prefetcher::Current() {
    return g_current.load();
}

void Prefetcher::SetCurrent(Prefetcher* prefetcher) {
    g_current.store(prefetcher);
}

void Prefetcher::Drop() {
    if (job_ != nullptr) job_->Abandon();
    job_.reset();
    path_.clear();
}

// Waits until no worker runs (true) or input waits in the queue (false).
bool Prefetcher::WaitForWorkers() {
    return WaitOrInput(lock_, changed_, [this] { return running_ == 0; });
}

// Joins the workers that have ended (their threads are at most returning).
void Prefetcher::JoinEnded() {
    std::vector<Worker> ended;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (*it->ended) {
                ended.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Worker& worker : ended) worker.thread.join();
}

bool Prefetcher::StartWorker(const std::shared_ptr<Job>& job, std::string path,
                             SizeForPicture sizeFor) {
    auto ended = std::make_shared<bool>(false);
    std::lock_guard<std::mutex> hold(lock_);
    if (stopped_) return false;
    try {
        std::thread thread(
            [this, job, ended, path = std::move(path), sizeFor = std::move(sizeFor)] {
                job->Run(path, sizeFor);
                std::lock_guard<std::mutex> leave(lock_);
                *ended = true;
                --running_;
                changed_.notify_all();
            });
        workers_.push_back(Worker{std::move(thread), ended});
    } catch (const std::exception&) {
        return false;  // no thread to be had: the show reads the file in its own turn
    }
    ++running_;
    return true;
}

void Prefetcher::Prefetch(const std::string& path, SizeForPicture sizeFor, bool backdrop) {
    if (path.empty() || !sizeFor) return;
    // Every earlier worker ends first (abandoned ones too), so two large decodes never hold
    // memory at once. Input cut the wait short: no new job, so the show ends without one more
    // read.
    const bool idle = WaitForWorkers();
    Drop();
    if (!idle) return;
    JoinEnded();
    auto job = std::make_shared<Job>();
    // Stamped now: a file changed from here on no longer matches, whenever the worker reads it.
    job->stamp = StampOf(path);
    if (!job->stamp.ok) return;
    job->backdrop = backdrop;
    if (!StartWorker(job, path, std::move(sizeFor))) return;
    path_ = path;
    job_ = std::move(job);
}

Picture* Prefetcher::Take(const std::string& path, bool* gaveUp) {
    if (job_ == nullptr || path_ != path) return nullptr;
    Job& job = *job_;
    if (!WaitOrInput(job.lock, job.finished, [&job] { return job.done; })) {
        if (gaveUp != nullptr) *gaveUp = true;
        Drop();
        return nullptr;
    }
    Picture* picture = nullptr;
    {
        std::lock_guard<std::mutex> done(job.lock);
        std::swap(picture, job.picture);
    }
    const bool same = job.stamp == StampOf(path);
    Drop();
    if (picture != nullptr && !same) {
        Release(picture);
        return nullptr;
    }
    return picture;
}

bool Prefetcher::Stop(std::chrono::milliseconds deadline) {
    Drop();
    {
        std::unique_lock<std::mutex> hold(lock_);
        stopped_ = true;
        if (!changed_.wait_for(hold, deadline, [this] { return running_ == 0; })) return false;
    }
    JoinEnded();
    return true;
}

void Prefetch(const std::string& path, SizeForPicture sizeFor, bool backdrop) {
    if (Prefetcher* prefetcher = Prefetcher::Current())
        prefetcher->Prefetch(path, std::move(sizeFor), backdrop);
}

Picture* TakePrefetched(const std::string& path, bool* gaveUp) {
    if (gaveUp != nullptr) *gaveUp = false;
    Prefetcher* prefetcher = Prefetcher::Current();
    return prefetcher != nullptr ? prefetcher->Take(path, gaveUp) : nullptr;
}

}  // namespace platform::picture
