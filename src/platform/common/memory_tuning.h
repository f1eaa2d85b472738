// How the system's allocator is set for the run: each back end knows its own.
#pragma once

namespace platform {

// Lets the large buffers a photo's decode takes on the decoders' threads go back to the system
// when they are freed, so the show's memory does not stay at its peak.
void TuneMemoryForDecodes();

}  // namespace platform
