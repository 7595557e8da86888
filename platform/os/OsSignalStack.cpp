#include "platform/os/OsSignalStack.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kMinimumSize = 256 * 1024;

size_t PageSize()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

} // namespace

size_t OsSignalStack::Size()
{
    // SIGSTKSZ is a run-time value in current C libraries.
    return std::max(static_cast<size_t>(SIGSTKSZ), kMinimumSize);
}

OsSignalStack::OsSignalStack()
{
    const size_t page = PageSize();
    const size_t size = (Size() + page - 1) / page * page;
    // One page more below the stack, never accessible: a handler that runs
    // out of it faults there instead of writing over other memory.
    void* mapping =
        mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    mprotect(mapping, page, PROT_NONE);
    stack_t stack = {};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = size;
    if (sigaltstack(&stack, &m_previous) != 0) {
        munmap(mapping, size + page);
        return;
    }
    m_mapping = mapping;
    m_mappingSize = size + page;
    m_installed = true;
}

OsSignalStack::~OsSignalStack()
{
    if (!m_installed)
        return;
    // Out of use before its memory goes.
    stack_t restore = m_previous;
    if (restore.ss_flags & SS_DISABLE) {
        restore = {};
        restore.ss_flags = SS_DISABLE;
    } else {
        restore.ss_flags = 0;
    }
    sigaltstack(&restore, nullptr);
    munmap(m_mapping, m_mappingSize);
}
