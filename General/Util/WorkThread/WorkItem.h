#pragma once

#include <atomic>

// true from start to end of the process; a cancelled item's stop flag points
// here so it reads "stop" for good.
extern std::atomic<bool> g_alwaysStop;

// One unit of work run by a WorkThread. Made as a shared object; the queue,
// the running thread and the maker each hold a reference.
class WorkItem
{
public:
    WorkItem() = default;
    virtual ~WorkItem() = default;
    WorkItem(const WorkItem&) = delete;
    WorkItem& operator=(const WorkItem&) = delete;

    virtual void Execute() = 0;
    // Called on the owner's thread, possibly while Execute runs on the
    // worker; an override must be safe for that.
    virtual void Cancel() {}

    // The item may poll this while it runs to learn that it should end early.
    bool StopRequested() const
    {
        const std::atomic<bool>* stop = m_pStop.load();
        return stop != nullptr && stop->load();
    }

    // Written by the WorkThread under its lock, read by the item without it.
    std::atomic<const std::atomic<bool>*> m_pStop{nullptr};
};
