// The worker thread with real threads. Each test arms a watchdog, so a fault
// that would hang fails the run instead.
#include "General/Util/WorkThread/WorkThread.h"
#include "General/Util/WorkThread/RyLock.h"

#include "platform/os/OsEvent.h"
#include "platform/os/OsTime.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// Shorthand for the wait that means no time-out, used with Lock and Stop throughout.
constexpr uint32_t kInfinite = WorkThread::kInfinite;

// Aborts the run when the test has not finished within its bound.
class Watchdog
{
public:
    // Starts its own thread at once. That thread waits on the condition variable for up to `bound`
    // and aborts the process unless the destructor has set m_done first.
    explicit Watchdog(std::chrono::seconds bound)
        : m_thread([this, bound] {
              std::unique_lock lock(m_m);
              // The predicate guards against spurious wake-ups, and wait_for returns false only
              // when the bound has passed with m_done still false.
              if (!m_cv.wait_for(lock, bound, [this] { return m_done; })) {
                  std::fprintf(stderr, "test did not finish within its bound\n");
                  // The run is aborted rather than a failure reported, because a hung test would
                  // never get as far as reporting one.
                  std::abort();
              }
          })
    {}
    ~Watchdog()
    {
        {
            // m_done is set under the mutex so the waiter cannot test it and then miss the
            // notification.
            std::lock_guard lock(m_m);
            m_done = true;
        }
        m_cv.notify_all();
        // Joining here keeps the watchdog thread from outliving the mutex, condition variable and
        // flag it uses.
        m_thread.join();
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_done = false;
    // Declared last so it is constructed after the members its lambda reads.
    std::thread m_thread;
};

// What the items did, in order, shared between the worker and the test.
class Journal
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard lock(m_m);
        m_entries.push_back(entry);
    }
    std::vector<std::string> Entries() const
    {
        std::lock_guard lock(m_m);
        // Returns a copy, so the test can compare the entries after the lock is released.
        return m_entries;
    }

private:
    mutable std::mutex m_m;
    std::vector<std::string> m_entries;
};

// A work item whose behaviour is chosen by Kind. The public atomics and the started event let the
// test thread watch what the worker thread did with it.
class TestItem : public WorkItem
{
public:
    enum class Kind
    {
        Record,       // notes its name
        RunFor,       // started, sleeps `ms` ignoring the stop flag, done
        RunUntilStop, // started, polls the stop flag (at most 5 s), done
        HoldLockFor,  // like RunFor while holding the thread's lock
        BusyFor,      // like RunFor but spinning: no cancellation point
        BusyPolling,  // like BusyFor, reading its stop flag without heeding it
        ThrowStd,     // throws std::runtime_error("abc")
        ThrowDerived, // throws a type derived from std::logic_error
        ThrowNonStd,  // throws an int
    };

    TestItem(std::string name, Kind kind, Journal& journal, uint32_t ms = 0,
             RyLockable* lock = nullptr)
        : m_name(std::move(name)), m_kind(kind), m_journal(journal), m_ms(ms), m_lock(lock)
    {}

    struct DerivedError : std::logic_error
    {
        DerivedError() : std::logic_error("derived") {}
    };

    // Record returns at once without writing "done", and the throwing kinds leave before the
    // common tail. Every other kind ends by journaling "<name> done" and setting done.
    void Execute() override
    {
        switch (m_kind) {
        case Kind::Record:
            m_journal.Add(m_name);
            return;
        case Kind::RunFor:
            Started();
            OsSleep(m_ms);
            break;
        case Kind::RunUntilStop: {
            Started();
            // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps.
            const uint32_t t0 = OsGetTickCount();
            while (!StopRequested() && OsGetTickCount() - t0 < 5000)
                OsSleep(5);
            break;
        }
        case Kind::HoldLockFor: {
            // The lock is taken before Started(), so by the time the test sees the item start, the
            // lock is already held.
            RyLock hold(*m_lock);
            Started();
            OsSleep(m_ms);
            break;
        }
        case Kind::BusyFor: {
            Started();
            const uint32_t t0 = OsGetTickCount();
            // Spins with yield instead of sleeping, unlike RunFor.
            while (OsGetTickCount() - t0 < m_ms)
                std::this_thread::yield();
            break;
        }
        case Kind::BusyPolling: {
            Started();
            const uint32_t t0 = OsGetTickCount();
            while (OsGetTickCount() - t0 < m_ms) {
                // The value read on the last pass before the loop ends is what the lifetime test
                // checks.
                stopSeenAtEnd = StopRequested();
                std::this_thread::yield();
            }
            break;
        }
        case Kind::ThrowStd:
            throw std::runtime_error("abc");
        case Kind::ThrowDerived:
            throw DerivedError();
        case Kind::ThrowNonStd:
            throw 42;
        }
        m_journal.Add(m_name + " done");
        done = true;
    }

    // Counts the calls and records whether the stop flag was already set when Cancel ran; the
    // mode-2 and CancelCurrent tests expect it set.
    void Cancel() override
    {
        ++cancelCalls;
        stopSeenByCancel = StopRequested();
    }

    // Bounded at 5000 ms, so a worker that never starts the item fails the assertion instead of
    // hanging.
    bool WaitStarted() { return started.Wait(5000); }

    OsEvent started;
    std::atomic<bool> done{false};
    std::atomic<int> cancelCalls{0};
    std::atomic<bool> stopSeenByCancel{false};
    std::atomic<bool> stopSeenAtEnd{false};

private:
    void Started()
    {
        m_journal.Add(m_name + " started");
        started.Set();
    }

    std::string m_name;
    Kind m_kind;
    Journal& m_journal;
    uint32_t m_ms;
    RyLockable* m_lock;
};

using Kind = TestItem::Kind;

// Adds work the way a derived class does, and counts the released items.
class TestThread : public WorkThread
{
public:
    // useEvent goes straight to WorkThread, and the parametrised tests run each case with true and
    // with false.
    explicit TestThread(bool useEvent) : WorkThread(useEvent) {}
    ~TestThread() override
    {
        // Only a started thread is stopped here, with mode 2 and a 500 ms time-out, so a test that
        // fails midway still leaves no worker running.
        if (m_started)
            Stop(2, 500);
    }

    std::shared_ptr<TestItem> Add(std::shared_ptr<TestItem> item)
    {
        // The item is queued under the thread's own lock, and the worker is woken through the
        // event when there is one. Without the event, the worker finds the item at its next poll.
        Lock(kInfinite);
        m_queue.push_back(item);
        Unlock();
        if (m_event)
            m_event->Set();
        return item;
    }

    // Counts by address, so an item released twice shows 2. This is why the tests keep their items
    // alive until they have checked.
    int ReleasedCount(const WorkItem* item) const
    {
        std::lock_guard lock(m_releasedMutex);
        int n = 0;
        for (const WorkItem* r : m_released)
            n += r == item ? 1 : 0;
        return n;
    }

    size_t QueueSize()
    {
        // RyLock holds the thread's lock for this scope, the same lock that Add takes through Lock
        // and Unlock.
        RyLock hold(*this);
        return m_queue.size();
    }

    using WorkThread::CancelCurrent;
    using WorkThread::ClearQueue;

protected:
    // The address is recorded before the item is moved on to the base class.
    void ReleaseItem(std::shared_ptr<WorkItem> item) override
    {
        {
            std::lock_guard lock(m_releasedMutex);
            m_released.push_back(item.get());
        }
        WorkThread::ReleaseItem(std::move(item));
    }

private:
    mutable std::mutex m_releasedMutex;
    std::vector<const WorkItem*> m_released;
};

// Answers whether another thread can take the lock within `waitMs`. Where a
// worker runs, it takes the lock itself for a moment at every look at its
// queue, which is no fault: hence the default wait.
bool FreeForOthers(RyLockable& lockable, uint32_t waitMs = 2000)
{
    // The lock is tried from a separate thread because RyLockable is re-entrant, so the caller's
    // own thread would always get it.
    auto other = std::async(std::launch::async, [&] {
        const bool got = lockable.Lock(waitMs);
        if (got)
            lockable.Unlock();
        return got;
    });
    // get() blocks until the other thread has finished, so any lock it took has been released
    // again before this returns.
    return other.get();
}

// Runs each case both with the wake-up event and with the 250 ms poll.
class WorkThreadModes : public ::testing::TestWithParam<bool>
{
protected:
    // Declared first, so it is built first and destroyed last, still guarding while TestThread's
    // destructor stops the worker.
    Watchdog m_watchdog{30s};
    Journal m_journal;
    // GetParam() picks event mode (true) or polling mode (false) for the whole test.
    TestThread m_thread{GetParam()};

    std::shared_ptr<TestItem> Make(const std::string& name, Kind kind, uint32_t ms = 0)
    {
        // Items receive the thread itself as their lock, which only the HoldLockFor kind uses.
        return std::make_shared<TestItem>(name, kind, m_journal, ms, &m_thread);
    }
};

INSTANTIATE_TEST_SUITE_P(EventOrPoll, WorkThreadModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Event" : "Poll"; });

TEST_P(WorkThreadModes, StartsOnceAndStopsOnlyWhatWasStarted)
{
    // Stop answers false whenever no worker runs, whether it was never started or is already
    // stopped.
    EXPECT_FALSE(m_thread.Stop(0, kInfinite)) << "never started";
    ASSERT_TRUE(m_thread.Start());
    // A second Start while the worker runs is refused.
    EXPECT_FALSE(m_thread.Start());
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
    EXPECT_FALSE(m_thread.Stop(0, kInfinite)) << "already stopped";
    // A stopped thread may be started again and runs new work.
    ASSERT_TRUE(m_thread.Start());
    m_thread.Add(Make("again", Kind::Record));
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
    // After the restart, a mode-0 Stop still ran the item queued later.
    EXPECT_EQ(m_journal.Entries(), std::vector<std::string>{"again"});
}

TEST_P(WorkThreadModes, ModeZeroRunsEveryQueuedItemInOrder)
{
    // These are queued before Start, so the worker finds all three at once.
    auto a = m_thread.Add(Make("a", Kind::Record));
    auto b = m_thread.Add(Make("b", Kind::Record));
    auto c = m_thread.Add(Make("c", Kind::Record));
    ASSERT_TRUE(m_thread.Start());
    // Mode 0 returns only once the queue has drained, so each item ran in order and was released
    // exactly once.
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
    EXPECT_EQ(m_journal.Entries(), (std::vector<std::string>{"a", "b", "c"}));
    for (const auto& item : {a, b, c})
        EXPECT_EQ(m_thread.ReleasedCount(item.get()), 1);
    EXPECT_EQ(m_thread.QueueSize(), 0u);
}

TEST_P(WorkThreadModes, ItemsQueuedWhileRunningAreTakenUp)
{
    ASSERT_TRUE(m_thread.Start());
    auto first = m_thread.Add(Make("first", Kind::RunFor, 50));
    // Waiting for the start makes sure "second" is queued while "first" runs, not before it.
    ASSERT_TRUE(first->WaitStarted());
    m_thread.Add(Make("second", Kind::Record));
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
    EXPECT_EQ(m_journal.Entries(),
              (std::vector<std::string>{"first started", "first done", "second"}));
}

TEST_P(WorkThreadModes, ModeOneFinishesTheItemInHandAndDropsTheRest)
{
    ASSERT_TRUE(m_thread.Start());
    auto running = m_thread.Add(Make("running", Kind::RunFor, 500));
    ASSERT_TRUE(running->WaitStarted());
    auto w1 = m_thread.Add(Make("w1", Kind::Record));
    auto w2 = m_thread.Add(Make("w2", Kind::Record));
    // Mode 1 lets the running item finish without Cancel and releases the two waiting ones without
    // running them.
    EXPECT_TRUE(m_thread.Stop(1, kInfinite));
    EXPECT_TRUE(running->done);
    EXPECT_EQ(running->cancelCalls, 0);
    EXPECT_EQ(m_journal.Entries(), (std::vector<std::string>{"running started", "running done"}));
    EXPECT_EQ(m_thread.ReleasedCount(w1.get()), 1);
    EXPECT_EQ(m_thread.ReleasedCount(w2.get()), 1);
    EXPECT_EQ(m_thread.QueueSize(), 0u);
}

TEST_P(WorkThreadModes, ModeTwoSetsTheStopFlagAndCancelsOnce)
{
    ASSERT_TRUE(m_thread.Start());
    // RunUntilStop returns only once its stop flag is set, or after 5 s, so a Stop that returns
    // well under 2 s proves the flag was set.
    auto running = m_thread.Add(Make("running", Kind::RunUntilStop));
    auto waiting = m_thread.Add(Make("waiting", Kind::Record));
    ASSERT_TRUE(running->WaitStarted());
    const uint32_t t0 = OsGetTickCount();
    EXPECT_TRUE(m_thread.Stop(2, kInfinite));
    EXPECT_LT(OsGetTickCount() - t0, 2000u) << "the item saw its flag and returned";
    EXPECT_EQ(running->cancelCalls, 1);
    EXPECT_TRUE(running->stopSeenByCancel);
    EXPECT_TRUE(running->done);
    EXPECT_EQ(m_thread.ReleasedCount(waiting.get()), 1);
    EXPECT_EQ(m_journal.Entries(), (std::vector<std::string>{"running started", "running done"}));
}

TEST_P(WorkThreadModes, TimeOutTerminatesAnItemThatIgnoresItsStopFlag)
{
    // The item sleeps holding a lock; the ended thread must not leave that
    // lock blocked. With mode 1 it is the thread's own lock, which Stop needs
    // after the termination; mode 2 takes that lock before the time-out, so
    // there the item holds another one.
    RyLockable other;
    struct Case
    {
        int mode;
        RyLockable* held;
    };
    // Mode 1 holds the thread's own lock and mode 2 a separate one, for the reason given above.
    const Case cases[] = {{1, &m_thread}, {2, &other}};
    std::vector<std::shared_ptr<TestItem>> keep; // released items are counted by address
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The same object is started again for the second case after the first was ended by
        // termination.
        ASSERT_TRUE(m_thread.Start());
        auto stuck =
            std::make_shared<TestItem>("stuck", Kind::HoldLockFor, m_journal, 2000, c.held);
        m_thread.Add(stuck);
        auto waiting = m_thread.Add(Make("waiting", Kind::Record));
        keep.insert(keep.end(), {stuck, waiting});
        ASSERT_TRUE(stuck->WaitStarted());
        const uint32_t t0 = OsGetTickCount();
        // A 500 ms time-out against an item that sleeps 2000 ms while holding its lock.
        EXPECT_TRUE(m_thread.Stop(c.mode, 500));
        const uint32_t took = OsGetTickCount() - t0;
        // Stop took at least the time-out, less 10 ms of tick slack, and far less than the item's
        // 2000 ms, so the item was ended rather than waited for.
        EXPECT_GE(took, 490u);
        EXPECT_LT(took, 1500u);
        EXPECT_FALSE(stuck->done);
        EXPECT_EQ(m_thread.ReleasedCount(stuck.get()), 1);
        EXPECT_EQ(m_thread.ReleasedCount(waiting.get()), 1);
        // After the termination, both the item's lock and the thread's lock must be free for
        // another thread.
        EXPECT_TRUE(FreeForOthers(*c.held));
        EXPECT_TRUE(FreeForOthers(m_thread));
    }
    // And the object can run a new thread.
    ASSERT_TRUE(m_thread.Start());
    m_thread.Add(Make("after", Kind::Record));
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
    EXPECT_EQ(m_journal.Entries().back(), "after");
}

TEST_P(WorkThreadModes, WithoutTimeOutTheItemIsNeverTerminated)
{
    ASSERT_TRUE(m_thread.Start());
    auto slow = m_thread.Add(Make("slow", Kind::RunFor, 800));
    ASSERT_TRUE(slow->WaitStarted());
    // kInfinite sets no time-out, so Stop waits out the whole 800 ms sleep and the item finishes.
    EXPECT_TRUE(m_thread.Stop(2, kInfinite));
    EXPECT_TRUE(slow->done);
    EXPECT_EQ(m_thread.ReleasedCount(slow.get()), 1);
}

TEST_P(WorkThreadModes, ItemWithoutCancellationPointOutlivesTheTimeOutAlone)
{
    ASSERT_TRUE(m_thread.Start());
    auto busy = m_thread.Add(Make("busy", Kind::BusyFor, 1500));
    auto waiting = m_thread.Add(Make("waiting", Kind::Record));
    ASSERT_TRUE(busy->WaitStarted());
    const uint32_t t0 = OsGetTickCount();
    // A 200 ms time-out against 1500 ms of spinning: Stop gives up on the item and returns in well
    // under 1200 ms.
    EXPECT_TRUE(m_thread.Stop(2, 200));
    EXPECT_LT(OsGetTickCount() - t0, 1200u);
    EXPECT_FALSE(busy->done) << "Stop returns before the item does";
    EXPECT_EQ(m_thread.ReleasedCount(busy.get()), 1);
    // The detached thread ends once the item returns, without taking up the
    // dropped item or releasing the busy one a second time.
    const uint32_t t1 = OsGetTickCount();
    while (!busy->done && OsGetTickCount() - t1 < 5000)
        OsSleep(10);
    ASSERT_TRUE(busy->done);
    // An extra wait after the item returns gives the detached thread time to show a second release
    // or a run of "waiting", if either were to happen.
    OsSleep(300);
    EXPECT_EQ(m_thread.ReleasedCount(busy.get()), 1);
    EXPECT_EQ(m_journal.Entries(), (std::vector<std::string>{"busy started", "busy done"}));
    EXPECT_TRUE(FreeForOthers(m_thread));
}

TEST_P(WorkThreadModes, CancelCurrentWithoutItemOnlyReleasesTheLock)
{
    ASSERT_TRUE(m_thread.Start());
    // CancelCurrent is called while the test holds the thread's lock; FreeForOthers then shows the
    // lock was given up.
    ASSERT_TRUE(m_thread.Lock(kInfinite));
    m_thread.CancelCurrent(true);
    EXPECT_TRUE(FreeForOthers(m_thread));
    EXPECT_TRUE(m_thread.Stop(0, kInfinite));
}

TEST_P(WorkThreadModes, CancelCurrentStopsTheItemForGood)
{
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        ASSERT_TRUE(m_thread.Start());
        auto running = m_thread.Add(Make("running", Kind::RunUntilStop));
        ASSERT_TRUE(running->WaitStarted());
        ASSERT_TRUE(m_thread.Lock(kInfinite));
        // The item is cancelled once, its stop flag is set, and the lock is released; with wait
        // true, the call returns only after the worker has left the item.
        m_thread.CancelCurrent(wait);
        EXPECT_TRUE(FreeForOthers(m_thread));
        EXPECT_EQ(running->cancelCalls, 1);
        EXPECT_TRUE(running->stopSeenByCancel);
        // The item's stop pointer now names the global g_alwaysStop, so from here on it reads stop
        // no matter what happens to the thread object.
        EXPECT_EQ(running->m_pStop.load(), &g_alwaysStop);
        if (wait) {
            EXPECT_TRUE(running->done) << "returns only once the worker left the item";
        }
        // Stop with mode 0 then waits for the item, which returns at its next look at the flag.
        EXPECT_TRUE(m_thread.Stop(0, kInfinite));
        EXPECT_TRUE(running->done);
    }
}

// Collects the formatted lines of the default logger for one test.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    // One captured record: the level, the message text and the source file name given by the
    // logging call.
    struct Line
    {
        spdlog::level::level_enum level;
        std::string text;
        std::string file;
    };
    std::vector<Line> Lines()
    {
        // mutex_ is base_sink's own mutex, which it also holds around each sink_it_ call, so this
        // copy cannot overlap a write.
        std::lock_guard lock(mutex_);
        return m_lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // A call site without a source file gives a null filename, which is stored as an empty
        // string.
        m_lines.push_back({msg.level, std::string(msg.payload.begin(), msg.payload.end()),
                           msg.source.filename ? msg.source.filename : ""});
    }
    void flush_() override {}

private:
    std::vector<Line> m_lines;
};

class WorkThreadLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous default logger is kept so TearDown can restore it for the tests that
        // follow.
        m_previous = spdlog::default_logger();
        m_sink = std::make_shared<CaptureSink>();
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", m_sink));
    }
    void TearDown() override { spdlog::set_default_logger(m_previous); }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& line : m_sink->Lines())
            texts.push_back(line.text);
        return texts;
    }

    Watchdog m_watchdog{30s};
    std::shared_ptr<spdlog::logger> m_previous;
    std::shared_ptr<CaptureSink> m_sink;
};

TEST_F(WorkThreadLog, ThrowingItemsAreLoggedAndTheLoopGoesOn)
{
    struct Case
    {
        Kind kind;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {Kind::ThrowStd,
         {"Unhandled exception at WorkThread: ", "-- exception type: std::runtime_error",
          "-- abc"}},
        {Kind::ThrowDerived,
         {"Unhandled exception at WorkThread: ",
          "-- exception type: (anonymous namespace)::TestItem::DerivedError", "-- derived"}},
        {Kind::ThrowNonStd, {"Unhandled exception at WorkThread. No further info"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // Each case gets a fresh sink, so it compares only its own lines.
        m_sink = std::make_shared<CaptureSink>();
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", m_sink));
        Journal journal;
        // Event mode; the throwing item and a recording item are both queued before Start.
        TestThread thread(true);
        auto thrower = thread.Add(std::make_shared<TestItem>("thrower", c.kind, journal));
        thread.Add(std::make_shared<TestItem>("next", Kind::Record, journal));
        ASSERT_TRUE(thread.Start());
        EXPECT_TRUE(thread.Stop(0, kInfinite));
        // A standard exception logs three lines, the heading, its dynamic type name and its what()
        // text, while a non-standard one logs a single line.
        EXPECT_EQ(Texts(), c.lines);
        for (const auto& line : m_sink->Lines()) {
            EXPECT_EQ(line.level, spdlog::level::err);
            // The source recorded is the fixed name "General/Util/WorkThread", not a file path.
            EXPECT_EQ(line.file, "General/Util/WorkThread");
        }
        // The loop carried on and ran "next" after the throw.
        EXPECT_EQ(journal.Entries(), std::vector<std::string>{"next"});
        EXPECT_EQ(thread.ReleasedCount(thrower.get()), 0) << "a thrown item is not released";
    }
}

TEST(WorkThreadLifetime, DestructorStopsARunningThread)
{
    Watchdog watchdog(30s);
    Journal journal;
    auto item = std::make_shared<TestItem>("running", Kind::RunUntilStop, journal);
    const uint32_t t0 = OsGetTickCount();
    {
        // A WorkThread left idle in polling mode; its destructor must stop it in well under 2 s.
        WorkThread thread(false);
        ASSERT_TRUE(thread.Start());
        // A plain WorkThread has no public way to add work: stop it idle.
    }
    EXPECT_LT(OsGetTickCount() - t0, 2000u);
    {
        TestThread thread(true);
        ASSERT_TRUE(thread.Start());
        thread.Add(item);
        ASSERT_TRUE(item->WaitStarted());
    }
    EXPECT_TRUE(item->done);
    EXPECT_LT(OsGetTickCount() - t0, 4000u);
}

// The destructor's time-out leaves an item without cancellation point running
// on a detached thread; the flag it keeps reading must not lie inside the
// destroyed object.
TEST(WorkThreadLifetime, ItemOutlivingItsDestroyedThreadReadsStopForGood)
{
    Watchdog watchdog(30s);
    Journal journal;
    // Spins for 2500 ms, longer than the 500 ms time-out in ~TestThread, reading its stop flag the
    // whole time.
    auto item = std::make_shared<TestItem>("busy", Kind::BusyPolling, journal, 2500);
    auto thread = std::make_unique<TestThread>(true);
    ASSERT_TRUE(thread->Start());
    thread->Add(item);
    ASSERT_TRUE(item->WaitStarted());
    // Destroys the thread object while the item is still spinning on the detached worker.
    thread.reset();
    EXPECT_FALSE(item->done) << "the destructor returns before the item does";
    EXPECT_EQ(item->m_pStop.load(), &g_alwaysStop);
    const uint32_t t0 = OsGetTickCount();
    while (!item->done && OsGetTickCount() - t0 < 5000)
        OsSleep(10);
    ASSERT_TRUE(item->done);
    // The item's last read of its flag, made after the object was gone, saw stop set.
    EXPECT_TRUE(item->stopSeenAtEnd);
}

TEST(RyLockable, LockWithoutWaitFailsOnlyForOtherThreads)
{
    RyLockable lockable;
    // A wait of 0 succeeds at once for a free lock, and locking again from the same thread nests.
    ASSERT_TRUE(lockable.Lock(0));
    EXPECT_TRUE(lockable.Lock(0)) << "re-entrant";
    EXPECT_FALSE(FreeForOthers(lockable, 0));
    lockable.Unlock();
    // Two Lock calls need two Unlock calls before another thread can get in.
    EXPECT_FALSE(FreeForOthers(lockable, 0)) << "unlocked as many times as locked";
    lockable.Unlock();
    EXPECT_TRUE(FreeForOthers(lockable, 0));
    {
        RyLock hold(lockable);
        EXPECT_FALSE(FreeForOthers(lockable, 0));
    }
    EXPECT_TRUE(FreeForOthers(lockable, 0));
}

} // namespace
