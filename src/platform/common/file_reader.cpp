/*
 * Reads a file through a 64 KiB buffer. Fill loads the window after the consumed one, Byte and
 * SkipPast consume from it, and Skip either moves within the buffer or jumps the window forward.
 * ReadWholeFile loads everything at once instead.
 */
#include "platform/common/file_reader.h"

#include <cstring>
#include <new>

namespace platform {

bool FileReader::Fill() {
    bufferAt_ += static_cast<long long>(filled_);
    filled_ = 0;
    next_ = 0;
    if (bufferAt_ >= size_) return false;
    long long n = file_.ReadAt(buffer_, sizeof buffer_, bufferAt_);
    if (n <= 0) return false;
    filled_ = static_cast<size_t>(n);
    // Trimming filled_ keeps bytes past size_ out of reach even when the file is longer.
    if (bufferAt_ + static_cast<long long>(filled_) > size_)
        filled_ = static_cast<size_t>(size_ - bufferAt_);
    return true;
}

bool FileReader::Byte(unsigned char& out) {
    if (next_ >= filled_ && !Fill()) return false;
    out = buffer_[next_++];
    return true;
}

bool FileReader::Skip(long long n) {
    long long inBuffer = static_cast<long long>(filled_ - next_);
    if (n <= inBuffer) {
        next_ += static_cast<size_t>(n);
        return true;
    }
    // Past the buffer, the reader only records the new window start, and the next Fill reads from
    // there because filled_ is 0. A target equal to size_ succeeds, and the next Byte then fails.
    long long target = bufferAt_ + static_cast<long long>(next_) + n;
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
        // No match in this buffer, so all of it counts as consumed before the next Fill.
        next_ = filled_;
    }
}

std::vector<unsigned char> ReadWholeFile(const FileBytes& file, long long size) {
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (size_t done = 0; done < bytes.size();) {
        long long n =
            file.ReadAt(bytes.data() + done, bytes.size() - done, static_cast<long long>(done));
        if (n <= 0) return {};
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace platform
