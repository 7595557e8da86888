/*
 * Implements an auto-reset event with a pthread mutex and a condition variable that times its
 * waits on the monotonic clock. Set raises the flag and wakes one waiter; Wait sleeps until the
 * flag is up or the deadline passes, then clears it, so one Wait consumes a Set. Every call does
 * nothing, or Wait returns false, when construction failed.
 */
#include "platform/os/OsEvent.h"

#include "platform/os/OsTime.h"

#include <cerrno>
#include <ctime>

namespace {

// Unlocks on every way out, including the unwinding of a cancelled thread.
class MutexGuard
{
public:
    explicit MutexGuard(pthread_mutex_t& m) : m_m(m) { pthread_mutex_lock(&m_m); }
    ~MutexGuard() { pthread_mutex_unlock(&m_m); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    pthread_mutex_t& m_m;
};

} // namespace

OsEvent::OsEvent()
{
    if (pthread_mutex_init(&m_mutex, nullptr) != 0)
        return;
    pthread_condattr_t attr;
    bool condOk = false;
    if (pthread_condattr_init(&attr) == 0) {
        // A timed wait then reads its deadline on the monotonic clock, so changing the wall clock
        // does not shift it.
        condOk = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 &&
                 pthread_cond_init(&m_cond, &attr) == 0;
        pthread_condattr_destroy(&attr);
    }
    if (!condOk) {
        // m_valid stays false, so the destructor skips this mutex, and it must be freed here.
        pthread_mutex_destroy(&m_mutex);
        return;
    }
    m_valid = true;
}

OsEvent::~OsEvent()
{
    if (!m_valid)
        return;
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void OsEvent::Set()
{
    if (!m_valid)
        return;
    MutexGuard guard(m_mutex);
    m_signalled = true;
    pthread_cond_signal(&m_cond);
}

void OsEvent::Reset()
{
    if (!m_valid)
        return;
    MutexGuard guard(m_mutex);
    m_signalled = false;
}

bool OsEvent::Wait(uint32_t timeoutMs)
{
    if (!m_valid)
        return false;
    // Computed before locking; for kInfinite the value is never used.
    const timespec deadline = OsDeadlineAfter(timeoutMs == kInfinite ? 0 : timeoutMs);
    MutexGuard guard(m_mutex);
    // Rechecked under the lock after every wake-up, because a condition variable may wake without
    // a Set.
    while (!m_signalled) {
        if (timeoutMs == kInfinite) {
            pthread_cond_wait(&m_cond, &m_mutex);
        } else if (pthread_cond_timedwait(&m_cond, &m_mutex, &deadline) == ETIMEDOUT) {
            break;
        }
    }
    // Read after a time-out too: a Set that took the lock just as time ran out still counts as
    // success.
    const bool got = m_signalled;
    m_signalled = false;
    return got;
}
