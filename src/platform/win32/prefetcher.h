// The background decode of the next picture on Windows: the shared prefetcher, made for the
// run's Runtime by the picture service.
#pragma once

#include <memory>

#include "platform/common/prefetcher.h"

namespace platform::picture {

// A prefetcher for the Runtime to own and make current (Prefetcher::SetCurrent).
std::unique_ptr<Prefetcher> NewPrefetcher();

}  // namespace platform::picture
