#pragma once

#include <cstddef>

// Large blocks of memory straight from the system, for stores that cut many
// objects out of few mappings.

// Maps `bytes` (a multiple of the page size) of zeroed private memory whose
// address is a multiple of `alignment` (a power of two, at least the page
// size). With hugePages the system is asked to back it with huge pages where
// it can (transparent huge pages; silently not where the system gives none).
// Null on failure.
void* OsMapBlock(std::size_t bytes, std::size_t alignment, bool hugePages);

// Gives a block of OsMapBlock back; `bytes` as it was mapped.
void OsUnmapBlock(void* block, std::size_t bytes);
