/*
 * Stamps a file by device, inode, size and nanosecond modification time, so a changed or replaced
 * file stamps differently.
 */
#include <sys/stat.h>

#include "platform/common/prefetcher.h"

namespace platform::picture {

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // When stat fails, the default stamp is returned without the found flag.
    if (::stat(path.c_str(), &st) != 0) return {};
    return FileStamp{true, static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                     static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace platform::picture
