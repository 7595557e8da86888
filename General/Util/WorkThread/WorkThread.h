#pragma once

#include "General/Util/WorkThread/RyLockable.h"
#include "General/Util/WorkThread/WorkItem.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <list>
#include <memory>

class OsEvent;
class OsThread;

// One background thread that runs queued WorkItems one at a time, first in,
// first out. The inherited mutex guards m_queue and m_current; it is never
// held while an item executes.
//
// Adding work: a derived class appends to m_queue while it holds the lock,
// unlocks, then sets m_event when there is one. Without an event the thread
// looks for work every 250 ms.
//
// Forced termination (Stop's time-out) cancels the thread: it ends at its
// next cancellation point (a sleep, a wait, blocking I/O), unwinding its
// stack. An item that never reaches a cancellation point cannot be ended
// early: Stop still returns, the thread is left detached and ends as soon as
// that item returns, before it touches this object again; meanwhile the
// item's stop flag reads true for good (g_alwaysStop), so the object may go.
// Never put a cancellation point inside a noexcept function (a destructor)
// of an item, since unwinding out of it aborts.
//
// A derived class stops the thread in its own destructor: the base
// destructor can only reach the base's ReleaseItem.
class WorkThread : public RyLockable
{
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    explicit WorkThread(bool useEvent);
    ~WorkThread() override;

    // false when a thread exists already or cannot be made (no event is left
    // behind then).
    bool Start();
    // mode 0: end once the queue is empty; 1: end after the item in hand,
    // dropping the rest; 2: end at once, cancelling the item in hand.
    // After timeoutMs (kInfinite: never) the thread is terminated. false when
    // no thread was started.
    bool Stop(int mode, uint32_t timeoutMs);

    static unsigned ThreadProc(WorkThread* self);

protected:
    // Called with the lock held; returns with it released.
    void CancelCurrent(bool wait);
    // Hands every queued item to ReleaseItem; only when no thread runs.
    void ClearQueue();

    void Run();
    virtual void WaitForWork();
    virtual bool ProcessOne();
    // Lock held: removes and returns the head of the queue, or empty.
    virtual std::shared_ptr<WorkItem> PopNextItem();
    // The item is done or discarded; drops this reference.
    virtual void ReleaseItem(std::shared_ptr<WorkItem> item);
    // e is empty for an exception that is not a standard one.
    virtual void OnException(const std::exception* e);

    std::unique_ptr<OsThread> m_thread;
    bool m_useEvent;
    std::unique_ptr<OsEvent> m_event;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stopNow{false};
    std::atomic<bool> m_keepWaiting{false};
    std::atomic<bool> m_running{false};
    std::shared_ptr<WorkItem> m_current;
    std::list<std::shared_ptr<WorkItem>> m_queue;
};
