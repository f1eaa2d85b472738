#include "platform/common/memory_tuning.h"

#include <malloc.h>

namespace platform {

void TuneMemoryForDecodes() {
    // With a fixed threshold the planes of tens of megabytes are mapped and given back when
    // freed; glibc's sliding threshold would keep them in the threads' heaps.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}

}  // namespace platform
