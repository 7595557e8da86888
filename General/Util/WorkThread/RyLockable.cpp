/*
 * Forwards locking to the one OsMutex that each RyLockable owns.
 */
#include "General/Util/WorkThread/RyLockable.h"

bool RyLockable::Lock(uint32_t timeoutMs)
{
    return m_mutex.Lock(timeoutMs);
}

void RyLockable::Unlock()
{
    m_mutex.Unlock();
}
