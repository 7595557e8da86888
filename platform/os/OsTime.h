#pragma once

#include <cstdint>
#include <ctime>

// Milliseconds since an unspecified start (CLOCK_MONOTONIC); wraps after
// about 49.7 days, so compare two ticks by their unsigned difference.
uint32_t OsGetTickCount();

// Suspends the calling thread for at least ms milliseconds.
void OsSleep(uint32_t ms);

// The CLOCK_MONOTONIC time ms milliseconds from now, as the absolute
// deadline of the timed waits.
timespec OsDeadlineAfter(uint32_t ms);
