#include "platform/os/OsMutex.h"

#include "platform/os/OsTime.h"

#include <cerrno>
#include <ctime>

OsMutex::OsMutex()
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return;
    const bool configured = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0;
    m_valid = configured && pthread_mutex_init(&m_mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
}

OsMutex::~OsMutex()
{
    if (m_valid)
        pthread_mutex_destroy(&m_mutex);
}

bool OsMutex::Lock(uint32_t timeoutMs)
{
    if (!m_valid)
        return false;
    int rc;
    if (timeoutMs == kInfinite) {
        rc = pthread_mutex_lock(&m_mutex);
    } else if (timeoutMs == 0) {
        rc = pthread_mutex_trylock(&m_mutex);
    } else {
        // Measured on the monotonic clock, so a change of the wall clock
        // neither shortens nor stretches the wait.
        const timespec deadline = OsDeadlineAfter(timeoutMs);
        rc = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
    }
    if (rc == EOWNERDEAD) {
        // The previous owner ended holding the mutex; what it guarded is
        // taken over as it was left.
        pthread_mutex_consistent(&m_mutex);
        return true;
    }
    return rc == 0;
}

void OsMutex::Unlock()
{
    if (m_valid)
        pthread_mutex_unlock(&m_mutex);
}
