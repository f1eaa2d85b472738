// The run's background work and its end. The picture service's prefetch worker joins here once it
// exists on Windows; until then pictures are decoded on the show's thread and there is nothing
// to stop.
#include "platform/runtime.h"

#include "platform/system.h"

namespace platform {

namespace picture {
class Prefetcher {};
}  // namespace picture

Runtime::Runtime() = default;

Runtime::~Runtime() = default;

int Runtime::Finish(int exitStatus) {
    system::ReportSkippedRest();
    return exitStatus;
}

}  // namespace platform
