#pragma once

#include <cstdint>
#include <pthread.h>

// A recursive, robust mutex with a timed lock. When its owner ends while
// holding it, the next Lock makes it consistent again and reports it as
// acquired, so a forcibly ended thread never leaves it blocked.
class OsMutex
{
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    OsMutex();
    ~OsMutex();
    OsMutex(const OsMutex&) = delete;
    OsMutex& operator=(const OsMutex&) = delete;

    // true when acquired (also from an ended owner); false on time-out or
    // error. 0 only tries, kInfinite waits without limit.
    bool Lock(uint32_t timeoutMs = kInfinite);
    void Unlock();

private:
    pthread_mutex_t m_mutex;
    bool m_valid = false;
};
