// Sequential reading of an open file through a buffer, for checks that walk a file's
// structure without holding it whole. Each back end reads its own kind of handle (FileBytes).
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Positioned reads of an open file, leaving the handle's own position alone.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    // Reads up to n bytes at offset `at` into `into`: the count read, 0 at the end, or -1 on
    // an error.
    virtual long long ReadAt(void* into, size_t n, long long at) const = 0;
};

class FileReader {
public:
    // Reads the file from offset 0 up to `size` bytes.
    FileReader(const FileBytes& file, long long size) : file_(file), size_(size) {}

    // The next byte; false at the end or on a read error.
    bool Byte(unsigned char& out);

    // Passes over n bytes; false when fewer remain.
    bool Skip(long long n);

    // Passes over the bytes before the next one equal to `value` and reads that one; false at
    // the end (a whole buffer is searched at once, not byte by byte).
    bool SkipPast(unsigned char value);

private:
    bool Fill();

    const FileBytes& file_;
    long long size_;
    long long bufferAt_ = 0;  // file offset of buffer_[0]
    size_t filled_ = 0;
    size_t next_ = 0;
    unsigned char buffer_[65536];
};

// The file's first `size` bytes, read whole; empty when they cannot be read or memory runs out.
std::vector<unsigned char> ReadWholeFile(const FileBytes& file, long long size);

}  // namespace platform
