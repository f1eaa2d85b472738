#include <cstdint>

#include "catalogue/display_order.h"

namespace {
// One generator for the whole program, as the runtime's rand() has.
uint32_t g_dwRandomState = 1;
}  // namespace

void SeedRandom(unsigned int nSeed) {
    g_dwRandomState = nSeed;
}

int NextRandom() {
    g_dwRandomState = g_dwRandomState * 214013u + 2531011u;
    return static_cast<int>((g_dwRandomState >> 16) & 0x7FFF);
}
