// The locking, event, thread and tick primitives, with real threads. Every
// wait is bounded so a fault fails the test instead of hanging it.
#include "platform/os/OsEvent.h"
#include "platform/os/OsMutex.h"
#include "platform/os/OsThread.h"
#include "platform/os/OsTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs f on a plain thread and waits at most `bound` for its answer.
template <class F> auto OnOtherThread(F f, std::chrono::milliseconds bound = 5s)
{
    // std::async with launch::async runs f on a new thread. If it is late the test fails, but get
    // still waits for it to end, so the bound reports a hang and does not cut it short.
    auto task = std::async(std::launch::async, f);
    EXPECT_EQ(task.wait_for(bound), std::future_status::ready) << "other thread did not answer";
    return task.get();
}

TEST(OsMutex, IsRecursiveForItsOwnerAndExcludesOthers)
{
    OsMutex m;
    // kInfinite waits without limit, while the Lock(0) calls only try once.
    ASSERT_TRUE(m.Lock(OsMutex::kInfinite));
    EXPECT_TRUE(m.Lock(0)) << "the owner may lock again";
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); }));
    m.Unlock();
    // Two locks need two unlocks: after one, the count is still one, so another thread still
    // fails.
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); })) << "still held once";
    m.Unlock();
    EXPECT_TRUE(OnOtherThread([&] {
        const bool got = m.Lock(0);
        if (got)
            m.Unlock();
        return got;
    }));
}

TEST(OsMutex, TimedLockWaitsAboutItsTimeOut)
{
    OsMutex m;
    ASSERT_TRUE(m.Lock());
    // The tick count is unsigned 32-bit, so the difference stays right across a wrap.
    const auto [got, waitedMs] = OnOtherThread([&] {
        const uint32_t t0 = OsGetTickCount();
        const bool ok = m.Lock(150);
        return std::pair{ok, OsGetTickCount() - t0};
    });
    EXPECT_FALSE(got);
    // The 10 ms margin below the 150 ms time-out allows for the tick count's coarseness.
    EXPECT_GE(waitedMs, 140u);
    m.Unlock();
}

TEST(OsMutex, TimedLockGetsTheMutexWhenReleasedInTime)
{
    OsMutex m;
    ASSERT_TRUE(m.Lock());
    std::atomic<bool> waiting{false};
    auto other = std::async(std::launch::async, [&] {
        waiting = true;
        const bool ok = m.Lock(5000);
        if (ok)
            m.Unlock();
        return ok;
    });
    // Spinning until the other thread has started, and then sleeping 50 ms, makes it likely that
    // the thread is already inside Lock(5000) when Unlock runs.
    while (!waiting)
        std::this_thread::yield();
    OsSleep(50);
    m.Unlock();
    ASSERT_EQ(other.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

// An owner that ends holding the mutex, by returning or by being cancelled,
// leaves it acquirable; the next owner holds it normally afterwards.
TEST(OsMutex, OwnerThatEndedHoldingItLeavesItAcquired)
{
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled owner" : "owner returned");
        OsMutex m;
        OsEvent locked;
        OsThread owner;
        // CreateSuspended makes the thread without running it; the procedure starts only on
        // Resume.
        ASSERT_TRUE(owner.CreateSuspended([&] {
            m.Lock();
            locked.Set();
            if (cancelled)
                OsSleep(60000);
        }));
        owner.Resume();
        ASSERT_TRUE(locked.Wait(5000));
        // Terminate cancels the owner while it sleeps, and Join waits for an owner that returns
        // still holding the lock.
        if (cancelled)
            ASSERT_TRUE(owner.Terminate(5000));
        else
            ASSERT_TRUE(owner.Join(5000));

        // Lock(0) succeeding shows the mutex passed on although its owner ended. The other
        // thread's check then shows this thread's single Unlock freed it fully.
        EXPECT_TRUE(m.Lock(0));
        m.Unlock();
        EXPECT_TRUE(OnOtherThread([&] {
            const bool got = m.Lock(0);
            if (got)
                m.Unlock();
            return got;
        })) << "released normally after the take-over";
    }
}

TEST(OsEvent, ResetsItselfAfterReleasingOneWait)
{
    OsEvent e;
    ASSERT_TRUE(e.IsValid());
    // A new event is not set.
    EXPECT_FALSE(e.Wait(0)) << "made not signalled";
    e.Set();
    // Two Sets before a wait count as one: the event is a flag, not a counter.
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(20)) << "one Set releases one wait";
    e.Set();
    // Reset clears a Set that no wait has consumed yet.
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(OsEvent, WakesAThreadWaitingWithoutLimit)
{
    OsEvent e;
    auto waiter = std::async(std::launch::async, [&] { return e.Wait(OsEvent::kInfinite); });
    OsSleep(30);
    e.Set();
    ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

TEST(OsEvent, TimedWaitEndsAfterItsTimeOut)
{
    OsEvent e;
    const uint32_t t0 = OsGetTickCount();
    // The 5 ms margin allows for the tick count's coarseness.
    EXPECT_FALSE(e.Wait(100));
    const uint32_t waited = OsGetTickCount() - t0;
    EXPECT_GE(waited, 95u);
}

TEST(OsEvent, CancelledWaiterLeavesTheEventUsable)
{
    OsEvent e;
    OsThread waiter;
    ASSERT_TRUE(waiter.CreateSuspended([&] { e.Wait(OsEvent::kInfinite); }));
    waiter.Resume();
    // The sleep lets the waiter reach its Wait before it is cancelled.
    OsSleep(30);
    ASSERT_TRUE(waiter.Terminate(5000));
    // Set takes the event's own lock: it would block if the waiter had kept it.
    auto setter = std::async(std::launch::async, [&] { e.Set(); });
    ASSERT_EQ(setter.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(e.Wait(0));
}

TEST(OsThread, RunsOnlyAfterResume)
{
    std::atomic<bool> ran{false};
    OsThread t;
    ASSERT_TRUE(t.CreateSuspended([&] { ran = true; }));
    // A second CreateSuspended on an object that already has a thread fails and leaves the first
    // thread in place.
    EXPECT_FALSE(t.CreateSuspended([] {})) << "one thread per object";
    OsSleep(50);
    EXPECT_FALSE(ran);
    t.Resume();
    ASSERT_TRUE(t.Join(5000));
    EXPECT_TRUE(ran);
    // After Join, the object no longer reports a thread.
    EXPECT_FALSE(t.IsCreated());
}

// A handler that runs on the alternate stack (the crash reporter's) needs
// one on every thread, and room for its report.
TEST(OsThread, ItsProcedureRunsWithAnAlternateSignalStackOfItsOwn)
{
    stack_t outside = {};
    ASSERT_EQ(sigaltstack(nullptr, &outside), 0);
    stack_t inside = {};
    OsThread t;
    ASSERT_TRUE(t.CreateSuspended([&] { sigaltstack(nullptr, &inside); }));
    t.Resume();
    ASSERT_TRUE(t.Join(5000));
    EXPECT_FALSE(inside.ss_flags & SS_DISABLE);
    EXPECT_GE(inside.ss_size, 64u * 1024);
    // The creating thread may have no alternate stack, in which case only the new thread's own
    // stack is checked.
    if (!(outside.ss_flags & SS_DISABLE)) {
        EXPECT_NE(inside.ss_sp, outside.ss_sp) << "not shared with the creating thread";
    }
}

TEST(OsThread, NeverResumedThreadEndsWithItsObject)
{
    std::atomic<bool> ran{false};
    // The OsThread is destroyed at the end of this lambda without Resume. The bounded wait shows
    // destruction does not hang, and ran shows the procedure never ran.
    auto destroyed = std::async(std::launch::async, [&] {
        OsThread t;
        EXPECT_TRUE(t.CreateSuspended([&] { ran = true; }));
    });
    ASSERT_EQ(destroyed.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(ran);
}

TEST(OsThread, TerminateEndsASleepingThreadAndRunsItsDestructors)
{
    std::atomic<bool> unwound{false};
    struct Flag
    {
        std::atomic<bool>& f;
        // Its destructor runs only if the cancelled thread unwinds, which the flag records.
        ~Flag() { f = true; }
    };
    OsThread t;
    ASSERT_TRUE(t.CreateSuspended([&] {
        Flag flag{unwound};
        OsSleep(60000);
    }));
    t.Resume();
    // The 20 ms lets the thread reach its sleep, a point where cancellation can act.
    OsSleep(20);
    const uint32_t t0 = OsGetTickCount();
    EXPECT_TRUE(t.Terminate(5000));
    // Well under the 60 s sleep, showing the cancellation cut the sleep short.
    EXPECT_LT(OsGetTickCount() - t0, 2000u);
    EXPECT_TRUE(unwound);
}

TEST(OsThread, TerminateReportsAThreadWithoutCancellationPoint)
{
    std::atomic<bool> release{false};
    std::atomic<bool> running{false};
    std::atomic<bool> done{false};
    OsThread t;
    ASSERT_TRUE(t.CreateSuspended([&] {
        running = true;
        while (!release.load())
            std::this_thread::yield(); // sched_yield is no cancellation point
        done = true;
    }));
    t.Resume();
    // Until the thread is in its loop it may still sit in the wait for its
    // release, which is a cancellation point.
    while (!running.load())
        std::this_thread::yield();
    const uint32_t t0 = OsGetTickCount();
    // The thread never reaches a cancellation point, so it is still running after 100 ms and
    // Terminate answers false.
    EXPECT_FALSE(t.Terminate(100));
    EXPECT_LT(OsGetTickCount() - t0, 2000u) << "the join is bounded";
    release = true;
    EXPECT_TRUE(t.Join(5000)) << "it goes on and ends on its own";
}

TEST(OsTime, TickCountIsMonotonicAndCountsMilliseconds)
{
    // Unsigned subtraction keeps elapsed right even if the count wraps between the two reads; the
    // upper bound catches a count that runs too fast or jumps.
    const uint32_t t0 = OsGetTickCount();
    OsSleep(120);
    const uint32_t elapsed = OsGetTickCount() - t0;
    EXPECT_GE(elapsed, 120u);
    EXPECT_LT(elapsed, 5000u);
}

} // namespace
