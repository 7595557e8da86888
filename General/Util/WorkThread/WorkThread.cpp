#include "General/Util/WorkThread/WorkThread.h"

#include "platform/os/OsEvent.h"
#include "platform/os/OsThread.h"
#include "platform/os/OsTime.h"

#include <cxxabi.h>
#include <pthread.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

// How long Stop waits for a cancelled thread to unwind before it leaves the
// thread detached.
constexpr uint32_t kTerminateJoinMs = 100;
constexpr uint32_t kPollMs = 250;
constexpr uint32_t kMinPauseMs = 10;

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
    std::free(demangled);
    return name;
}

// Logged as coming from this folder; a line number is needed, or the
// logger treats the source as unknown.
void LogError(int sourceLine, const std::string& text)
{
    // The shared pointer, not the raw one: the default logger may be
    // replaced while this thread logs.
    spdlog::default_logger()->log(
        spdlog::source_loc{"General/Util/WorkThread", sourceLine, "OnException"},
        spdlog::level::err, spdlog::string_view_t(text));
}

} // namespace

WorkThread::WorkThread(bool useEvent) : m_useEvent(useEvent) {}

WorkThread::~WorkThread()
{
    if (m_started && m_thread)
        Stop(2, 500);
    if (m_thread) {
        if (!m_thread->Terminate(kTerminateJoinMs))
            m_thread->Close();
        m_thread.reset();
    }
    ClearQueue();
    m_current.reset();
}

bool WorkThread::Start()
{
    // 1. One thread at a time.
    if (m_thread)
        return false;
    // 2. The wake-up event, not signalled.
    if (m_useEvent) {
        m_event = std::make_unique<OsEvent>();
        if (!m_event->IsValid()) {
            m_event.reset();
            return false;
        }
    }
    // 3. The thread, held back until the flags are set.
    auto thread = std::make_unique<OsThread>();
    if (!thread->CreateSuspended([this] { ThreadProc(this); })) {
        m_event.reset();
        return false;
    }
    m_thread = std::move(thread);
    // 4. Flags, then let it run.
    m_started = true;
    m_stopNow = false;
    m_keepWaiting = true;
    m_running = true;
    Lock(kInfinite);
    m_current.reset();
    Unlock();
    m_thread->Resume();
    return true;
}

unsigned WorkThread::ThreadProc(WorkThread* self)
{
    self->Run();
    return 0;
}

// The cancellation unwinding carries no exception object, so its handler
// binds a null reference; the null check of the undefined-behaviour
// sanitizer is off here for that one idiom.
__attribute__((no_sanitize("null"))) void WorkThread::Run()
{
    while (m_running && !m_stopNow) {
        try {
            if (ProcessOne())
                continue;
            if (!m_keepWaiting)
                break;
            WaitForWork();
        } catch (abi::__forced_unwind&) {
            // Thread cancellation unwinds as this exception; swallowing it
            // would abort the process.
            throw;
        } catch (const std::exception& e) {
            OnException(&e);
        } catch (...) {
            OnException(nullptr);
        }
    }
    m_started = false;
}

bool WorkThread::ProcessOne()
{
    // 1. Take the head of the queue as the current item.
    Lock(kInfinite);
    std::shared_ptr<WorkItem> item = PopNextItem();
    m_current = item;
    if (item)
        item->m_pStop = &m_stopNow;
    Unlock();
    // 2. Nothing to do.
    if (!item)
        return false;
    // 3. Run it without the lock.
    item->Execute();
    // A termination requested while the item ran (one that reached no
    // cancellation point) takes effect here, before this object is touched.
    pthread_testcancel();
    // 4. It is no longer current.
    Lock(kInfinite);
    m_current.reset();
    Unlock();
    // 5. Done.
    ReleaseItem(std::move(item));
    return true;
}

void WorkThread::WaitForWork()
{
    if (m_event)
        m_event->Wait(OsEvent::kInfinite);
    else
        OsSleep(kPollMs);
}

std::shared_ptr<WorkItem> WorkThread::PopNextItem()
{
    if (m_queue.empty())
        return {};
    std::shared_ptr<WorkItem> head = std::move(m_queue.front());
    m_queue.pop_front();
    return head;
}

void WorkThread::ReleaseItem(std::shared_ptr<WorkItem> item)
{
    item.reset();
}

void WorkThread::OnException(const std::exception* e)
{
    if (e == nullptr) {
        LogError(__LINE__, "Unhandled exception at WorkThread. No further info");
        return;
    }
    LogError(__LINE__, "Unhandled exception at WorkThread: ");
    LogError(__LINE__, "-- exception type: " + TypeName(typeid(*e)));
    LogError(__LINE__, std::string("-- ") + e->what());
}

bool WorkThread::Stop(int mode, uint32_t timeoutMs)
{
    // 1. Nothing to stop.
    if (!m_started || !m_thread)
        return false;
    // 2. The loop ends at the next empty queue at the latest.
    const uint32_t startTick = OsGetTickCount();
    m_keepWaiting = false;
    // 3. Mode 1 ends after the item in hand, mode 2 cancels it too.
    if (mode != 0)
        m_running = false;
    if (mode == 2) {
        m_stopNow = true;
        Lock(kInfinite);
        std::shared_ptr<WorkItem> current = m_current;
        if (current)
            current->m_pStop = &m_stopNow;
        Unlock();
        // Called after the unlock: Cancel is the item's code.
        if (current)
            current->Cancel();
    }
    // 4. Wake a waiting thread.
    if (m_event)
        m_event->Set();
    // 5. Wait for the loop to end, terminating the thread at the time-out.
    bool terminated = false;
    uint32_t pause = kPollMs;
    while (m_started) {
        if (timeoutMs != kInfinite) {
            const uint32_t elapsed = OsGetTickCount() - startTick;
            if (elapsed >= timeoutMs) {
                terminated = true;
                if (!m_thread->Terminate(kTerminateJoinMs)) {
                    spdlog::warn("WorkThread: the item in hand reached no cancellation point; "
                                 "its thread is left to end on its own");
                    m_thread->Close();
                }
                Lock(kInfinite);
                std::shared_ptr<WorkItem> current = std::move(m_current);
                m_current.reset();
                // An item left running on the detached thread may outlive
                // this object; its flag must not point into it.
                if (current)
                    current->m_pStop = &g_alwaysStop;
                Unlock();
                if (current)
                    ReleaseItem(std::move(current));
                m_started = false;
                break;
            }
            const uint32_t remaining = timeoutMs - elapsed;
            if (remaining < pause)
                pause = std::max(remaining, kMinPauseMs);
        }
        OsSleep(pause);
    }
    // 6. Handles closed, queue emptied. The loop has ended, so the thread is
    // only returning; a bounded join keeps Stop from waiting on anything else.
    m_event.reset();
    if (!terminated && !m_thread->Join(1000))
        m_thread->Close();
    m_thread.reset();
    ClearQueue();
    return true;
}

void WorkThread::CancelCurrent(bool wait)
{
    // 1. No current item.
    if (!m_current) {
        Unlock();
        return;
    }
    // 2. Mark it stopped for good; Cancel runs after the unlock, since it is
    // the item's code.
    std::shared_ptr<WorkItem> item = m_current;
    item->m_pStop = &g_alwaysStop;
    Unlock();
    item->Cancel();
    // 3. Wait for the worker to leave it.
    if (wait) {
        Lock(kInfinite);
        while (m_current.get() == item.get()) {
            Unlock();
            OsSleep(kPollMs);
            Lock(kInfinite);
        }
        Unlock();
    }
}

void WorkThread::ClearQueue()
{
    std::list<std::shared_ptr<WorkItem>> queue;
    queue.swap(m_queue);
    for (auto& item : queue)
        ReleaseItem(std::move(item));
}
