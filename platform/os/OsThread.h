#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <pthread.h>

// One POSIX thread that is created held back and runs its procedure only
// once Resume has been called, so the creator can finish setting up first.
// It has an alternate signal stack of its own for its whole life.
//
// Forced termination is a cancellation request (deferred): the thread ends
// at its next cancellation point (sleeps, waits, most blocking I/O), its
// stack unwinding through destructors. Code that never reaches such a point
// cannot be ended early; Terminate then reports false and the thread is
// left to run on detached.
class OsThread
{
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    OsThread() = default;
    // Ends a thread that was never resumed; detaches one still running.
    ~OsThread();
    OsThread(const OsThread&) = delete;
    OsThread& operator=(const OsThread&) = delete;

    // Creates the thread held back; false when a thread is already held or
    // the creation failed.
    bool CreateSuspended(std::function<void()> proc);
    // Lets a held-back thread run its procedure.
    void Resume();
    bool IsCreated() const { return m_created; }

    // Waits up to timeoutMs for the thread to end; true when it has ended
    // (the handle is then released).
    bool Join(uint32_t timeoutMs = kInfinite);
    // Cancels the thread and waits up to joinBoundMs for it to end; true when
    // it has ended.
    bool Terminate(uint32_t joinBoundMs);
    // Lets go of the handle; a thread still running is detached.
    void Close();

private:
    struct Start;
    static void* Entry(void* arg);

    pthread_t m_thread{};
    bool m_created = false;
    std::shared_ptr<Start> m_start;
};
