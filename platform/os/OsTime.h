#pragma once

#include <cstdint>

// Milliseconds since an unspecified start (CLOCK_MONOTONIC); wraps after
// about 49.7 days, so compare two ticks by their unsigned difference.
uint32_t OsGetTickCount();

// Suspends the calling thread for at least ms milliseconds.
void OsSleep(uint32_t ms);
