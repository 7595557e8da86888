#include "platform/os/OsThread.h"

#include "platform/os/OsEvent.h"
#include "platform/os/OsSignalStack.h"
#include "platform/os/OsTime.h"

#include <cerrno>
#include <ctime>

// Shared by the creator and the thread, so a detached thread never reaches
// into a destroyed OsThread.
struct OsThread::Start
{
    OsEvent go;
    std::function<void()> proc;
};

void* OsThread::Entry(void* arg)
{
    // Owned here from the first instruction, so cancellation while held back
    // still frees it.
    std::unique_ptr<std::shared_ptr<Start>> start(static_cast<std::shared_ptr<Start>*>(arg));
    // A fault handler that runs on the alternate stack (the crash reporter's)
    // then also reports a stack overflow on this thread. Freed as the thread
    // ends, also when it is cancelled.
    const OsSignalStack signalStack;
    (*start)->go.Wait(OsEvent::kInfinite);
    std::function<void()> proc = std::move((*start)->proc);
    start.reset();
    proc();
    return nullptr;
}

OsThread::~OsThread()
{
    if (!m_created)
        return;
    if (m_start) {
        // Never resumed: it waits on its start event, a cancellation point.
        Terminate(kInfinite);
    }
    Close();
}

bool OsThread::CreateSuspended(std::function<void()> proc)
{
    if (m_created)
        return false;
    auto start = std::make_shared<Start>();
    if (!start->go.IsValid())
        return false;
    start->proc = std::move(proc);
    auto* arg = new std::shared_ptr<Start>(start);
    if (pthread_create(&m_thread, nullptr, &OsThread::Entry, arg) != 0) {
        delete arg;
        return false;
    }
    m_created = true;
    m_start = std::move(start);
    return true;
}

void OsThread::Resume()
{
    if (m_start) {
        m_start->go.Set();
        m_start.reset();
    }
}

bool OsThread::Join(uint32_t timeoutMs)
{
    if (!m_created)
        return true;
    int rc;
    if (timeoutMs == kInfinite) {
        rc = pthread_join(m_thread, nullptr);
    } else {
        const timespec deadline = OsDeadlineAfter(timeoutMs);
        rc = pthread_clockjoin_np(m_thread, nullptr, CLOCK_MONOTONIC, &deadline);
    }
    if (rc != 0)
        return false;
    m_created = false;
    m_start.reset();
    return true;
}

bool OsThread::Terminate(uint32_t joinBoundMs)
{
    if (!m_created)
        return true;
    pthread_cancel(m_thread);
    return Join(joinBoundMs);
}

void OsThread::Close()
{
    if (!m_created)
        return;
    pthread_detach(m_thread);
    m_created = false;
    m_start.reset();
}
