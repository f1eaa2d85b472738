/*
 * Reads a file descriptor in order through a 64 KiB buffer with positioned reads, never past the
 * size given. The reader keeps a window onto the file: bufferAt_ is the file offset of the buffer,
 * filled_ is how much of it is valid, and next_ is the read position within it. Byte and SkipPast
 * refill the buffer as they use it up, while Skip either moves within the buffer or empties it so
 * that the next Fill reads from the new offset. ReadWholeFile reads the file in one piece instead.
 */
#include "platform/qt/file_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace platform {

bool FileReader::Fill() {
    // Moving past the old contents makes the read start right after them; after a long Skip
    // filled_ is zero, so the read starts at the skip target.
    bufferAt_ += static_cast<off_t>(filled_);
    filled_ = 0;
    next_ = 0;
    if (bufferAt_ >= size_) return false;
    for (;;) {
        ssize_t n = ::pread(fd_, buffer_, sizeof buffer_, bufferAt_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        filled_ = static_cast<size_t>(n);
        // Bytes past size_ are never returned. Example: with a size of 70000, the first fill holds
        // 65536 bytes and the second holds 4464.
        if (bufferAt_ + static_cast<off_t>(filled_) > size_)
            filled_ = static_cast<size_t>(size_ - bufferAt_);
        return true;
    }
}

bool FileReader::Byte(unsigned char& out) {
    if (next_ >= filled_ && !Fill()) return false;
    out = buffer_[next_++];
    return true;
}

bool FileReader::Skip(off_t n) {
    off_t inBuffer = static_cast<off_t>(filled_ - next_);
    // Example: with 100 bytes left in the buffer, Skip(40) only moves next_, while Skip(500) sets
    // the offset 500 bytes ahead and leaves the buffer empty.
    if (n <= inBuffer) {
        next_ += static_cast<size_t>(n);
        return true;
    }
    off_t target = bufferAt_ + static_cast<off_t>(next_) + n;
    // Landing exactly on size_ is allowed; the next Byte then returns false.
    if (target > size_) return false;
    bufferAt_ = target;
    filled_ = 0;
    next_ = 0;
    return true;
}

bool FileReader::SkipPast(unsigned char value) {
    for (;;) {
        if (next_ >= filled_ && !Fill()) return false;
        const void* found = std::memchr(buffer_ + next_, value, filled_ - next_);
        if (found != nullptr) {
            next_ = static_cast<size_t>(static_cast<const unsigned char*>(found) - buffer_) + 1;
            return true;
        }
        // No match in the buffer: all of it is consumed and the loop refills it.
        next_ = filled_;
    }
}

std::vector<unsigned char> ReadWholeFile(int fd, off_t size) {
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        // A size of 0, a failed allocation and a short or failed read all return an empty vector,
        // so they cannot be told apart.
        return {};
    }
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace platform
