#pragma once

#include <cstdint>
#include <pthread.h>

// Auto-reset event: Set lets exactly one waiter through (or the next one to
// come) and the event falls back to not signalled.
class OsEvent
{
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    OsEvent();
    ~OsEvent();
    OsEvent(const OsEvent&) = delete;
    OsEvent& operator=(const OsEvent&) = delete;

    // false when the primitives could not be made; the event is then unusable.
    bool IsValid() const { return m_valid; }

    void Set();
    void Reset();
    // true when signalled within timeoutMs (kInfinite: no limit). A
    // cancellation point: a cancelled waiter leaves with the lock released.
    bool Wait(uint32_t timeoutMs = kInfinite);

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    bool m_signalled = false;
    bool m_valid = false;
};
