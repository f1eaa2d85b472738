// Positioned reads of a file descriptor, for the structure checks both back ends share.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/common/file_reader.h"

namespace platform {

class FdBytes : public FileBytes {
public:
    explicit FdBytes(int fd) : fd_(fd) {}
    long long ReadAt(void* into, size_t n, long long at) const override {
        for (;;) {
            ssize_t read = ::pread(fd_, into, n, static_cast<off_t>(at));
            if (read < 0 && errno == EINTR) continue;
            return read;
        }
    }

private:
    int fd_;
};

}  // namespace platform
