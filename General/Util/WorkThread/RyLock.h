#pragma once

#include "General/Util/WorkThread/RyLockable.h"

// Holds a RyLockable locked for one scope.
class RyLock
{
public:
    explicit RyLock(RyLockable& lockable);
    virtual ~RyLock();
    RyLock(const RyLock&) = delete;
    RyLock& operator=(const RyLock&) = delete;

private:
    RyLockable& m_lockable;
};
