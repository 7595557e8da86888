#include "General/Util/WorkThread/RyLock.h"

RyLock::RyLock(RyLockable& lockable) : m_lockable(lockable)
{
    // An unlimited wait only fails on a broken mutex; nothing to do then.
    m_lockable.Lock(0xFFFFFFFFu);
}

RyLock::~RyLock()
{
    m_lockable.Unlock();
}
