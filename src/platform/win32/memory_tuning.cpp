#include "platform/common/memory_tuning.h"

namespace platform {

// Windows' heap gives large blocks back to the system when they are freed: nothing to set.
void TuneMemoryForDecodes() {}

}  // namespace platform
