// The start-up trace the benchmarks read: where the time to the first picture goes.
#pragma once

// With VX_START_LOG set, prints "VX_START <phase> <tick>" on standard error, the tick being the
// millisecond clock's; otherwise does nothing.
void StartMark(const char* lpszPhase);

// Whether VX_START_LOG is set.
bool StartLogOn();
