#pragma once

#include <csignal>
#include <cstddef>

// An alternate signal stack for the calling thread while the object lives,
// so that a handler installed with SA_ONSTACK still runs when the thread's
// own stack is used up (a stack overflow). The stack it replaces, if any, is
// put back before its memory goes. Made and destroyed on the same thread;
// when no memory can be had the thread simply runs without one.
class OsSignalStack
{
public:
    // Room for a handler that writes a report and walks the stack, which
    // sanitized builds make several times bigger than SIGSTKSZ.
    static size_t Size();

    OsSignalStack();
    ~OsSignalStack();
    OsSignalStack(const OsSignalStack&) = delete;
    OsSignalStack& operator=(const OsSignalStack&) = delete;

    bool IsInstalled() const { return m_installed; }

private:
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
    stack_t m_previous = {};
    bool m_installed = false;
};
