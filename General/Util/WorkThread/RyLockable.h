#pragma once

#include "platform/os/OsMutex.h"

#include <cstdint>

// Owner of one re-entrant mutex: the holding thread may lock it again and
// must unlock it as many times.
class RyLockable
{
public:
    RyLockable() = default;
    virtual ~RyLockable() = default;
    RyLockable(const RyLockable&) = delete;
    RyLockable& operator=(const RyLockable&) = delete;

    // Time-out in milliseconds, 0xFFFFFFFF without limit. true when acquired,
    // also when the previous holder ended without releasing it.
    virtual bool Lock(uint32_t timeoutMs = 0xFFFFFFFFu);
    virtual void Unlock();

private:
    OsMutex m_mutex;
};
