/*
 * Maps more than asked, by alignment minus one page, then unmaps the unaligned head and the
 * surplus tail, so the block stays exactly aligned. OsUnmapBlock needs the size as mapped.
 */
#include "platform/os/OsMemoryBlock.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void* OsMapBlock(std::size_t bytes, std::size_t alignment, bool hugePages)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (bytes == 0 || bytes % page != 0 || alignment < page || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // Mapped with room to spare, then cut to the aligned part.
    const std::size_t spare = alignment - page;
    void* mapped =
        mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Page 0x1000, alignment 0x10000, bytes 0x10000, start 0x13000: aligned 0x20000, head 0xD000
    // unmapped, end 0x32000, tail 0x2000 from 0x30000 unmapped.
    const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t end = start + bytes + spare;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    if (hugePages)
        madvise(block, bytes, MADV_HUGEPAGE);
#else
    (void)hugePages;
#endif
    return block;
}

void OsUnmapBlock(void* block, std::size_t bytes)
{
    if (block && bytes)
        munmap(block, bytes);
}
