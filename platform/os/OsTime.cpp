/*
 * Wraps the monotonic clock as 32-bit millisecond ticks, a sleep that resumes after signals, and
 * absolute deadlines for timed waits.
 */
#include "platform/os/OsTime.h"

#include <cerrno>
#include <ctime>

uint32_t OsGetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void OsSleep(uint32_t ms)
{
    timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // A signal may cut the sleep short; sleep on for what is left.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

timespec OsDeadlineAfter(uint32_t ms)
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += ms / 1000u;
    t.tv_nsec += static_cast<long>(ms % 1000u) * 1000000L;
    // Carries a nanosecond overflow into the seconds: 999,500,000 ns plus 700 ms gives
    // 1,699,500,000 ns, so one second is added and 699,500,000 ns remain.
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}
