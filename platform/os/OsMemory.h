#pragma once

// The memory of this process: what it uses, and handing back what it freed.

// In kB, as the kernel counts them; -1 where it tells nothing.
struct OsMemoryUse
{
    long residentKb = -1;     // in memory now
    long peakResidentKb = -1; // the most in memory at once since the start or the last reset
    long anonymousKb = -1;    // the part of residentKb that no file backs: the heap among it
};

OsMemoryUse OsMemoryUseOfProcess();

// Starts a new peak: `peakResidentKb` falls back to what is resident now.
// False when the kernel does not offer it.
bool OsResetMemoryPeak();

// Hands the memory the process has freed back to the system: the allocator
// keeps freed blocks for later allocations, so after a large piece of work
// the process would otherwise stay at that work's peak. Walks the whole heap:
// call it once when such work has ended, never in a loop.
void OsReleaseFreedMemory();
