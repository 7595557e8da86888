#pragma once

// Memory freed inside the heap that the allocator keeps for itself unless it
// is told to give it back: many small blocks, as a document's objects are,
// freed under one block that stays while the object lives. Needs
// platform_os.

#include "platform/os/OsMemory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace testsupport {

// AddressSanitizer's allocator holds freed memory back on purpose, to catch
// uses after free: nothing freed goes back to the system while it runs.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kFreedMemoryHeldBack = true;
#else
inline constexpr bool kFreedMemoryHeldBack = false;
#endif

class FreedHeapHole
{
public:
    explicit FreedHeapHole(std::size_t megabytes)
    {
        constexpr std::size_t kBlock = 4096;
        std::vector<char*> blocks;
        for (std::size_t i = 0; i < megabytes * 256; ++i) {
            char* block = static_cast<char*>(std::malloc(kBlock));
            if (!block)
                break;
            std::memset(block, 1, kBlock); // resident
            blocks.push_back(block);
        }
        m_pin = static_cast<char*>(std::malloc(kBlock));
        if (m_pin)
            std::memset(m_pin, 1, kBlock);
        // Read back through volatile: the compiler may not drop the blocks.
        for (char* block : blocks)
            m_written += static_cast<const volatile char*>(block)[kBlock - 1];
        m_heldKb = OsMemoryUseOfProcess().anonymousKb;
        for (char* block : blocks)
            std::free(block);
    }
    ~FreedHeapHole() { std::free(m_pin); }
    FreedHeapHole(const FreedHeapHole&) = delete;
    FreedHeapHole& operator=(const FreedHeapHole&) = delete;

    // The anonymous resident memory while the blocks were held.
    long heldKb() const { return m_heldKb; }

private:
    char* m_pin = nullptr;
    long m_heldKb = 0;
    long m_written = 0;
};

} // namespace testsupport
