// Sequential reading of an open file through a buffer, for checks that walk a file's
// structure without holding it whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace platform {

class FileReader {
public:
    // Reads the descriptor from offset 0 up to `size` bytes, by positioned reads (the
    // descriptor's own offset is left alone).
    FileReader(int fd, off_t size) : fd_(fd), size_(size) {}

    // The next byte; false at the end or on a read error.
    bool Byte(unsigned char& out);

    // Passes over n bytes; false when fewer remain.
    bool Skip(off_t n);

    // Passes over the bytes before the next one equal to `value` and reads that one; false at
    // the end (a whole buffer is searched at once, not byte by byte).
    bool SkipPast(unsigned char value);

private:
    bool Fill();

    int fd_;
    off_t size_;
    off_t bufferAt_ = 0;  // file offset of buffer_[0]
    size_t filled_ = 0;
    size_t next_ = 0;
    unsigned char buffer_[65536];
};

// The file's first `size` bytes, read whole; empty when they cannot be read or memory runs out.
std::vector<unsigned char> ReadWholeFile(int fd, off_t size);

}  // namespace platform
