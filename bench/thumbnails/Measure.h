#pragma once

// Timing, memory and child-process helpers of the thumbnail benchmark.

#include <string>
#include <vector>

// What one measured run reports.
struct RunResult
{
    bool ok = false;
    int pages = 0;           // pages rendered
    int failed = 0;          // pages whose rendering failed
    double seconds = 0;      // from the first open to the last page
    double waitSeconds = 0;  // of which waiting for the worker's first look
    double cpuSeconds = 0;   // processor time of all threads over the same span
    double sysSeconds = 0;   // of which in the kernel
    long maxRssKb = 0;       // peak resident memory of the process
    long long heldBytes = 0; // pixels held by the page caches at the end
    long long heldPixels = 0; // of so many pixels
    long long mappedBytes = 0; // the page-bitmap store's blocks at the end
    long long rssGrowth = 0; // resident memory gained while rendering
    // Engine only: painting every cached bitmap once into a thumbnail cell,
    // as the page boxes do, from the cache's own format and, for
    // comparison, from 32-bit copies of the same bitmaps.
    double paintSeconds = 0;
    double paintRgb32Seconds = 0;
    // Engine only: releasing every instance at the end (the caches go).
    double releaseSeconds = 0;
};

// One line "RESULT key=value ...", and back.
std::string FormatResult(const RunResult& result);
bool ParseResult(const std::string& output, RunResult* result);

// Monotonic seconds.
double Now();
// Resident memory of this process now, in bytes.
long long CurrentRssBytes();
// Processor time used by all threads of this process so far, in seconds:
// all of it, and the part spent in the kernel (page faults of new memory).
double CpuSeconds();
double SystemSeconds();
// Peak resident memory of this process so far, in KiB.
long PeakRssKb();

struct ChildRun
{
    bool exitedOk = false;
    std::string output; // its standard output
    double seconds = 0;
    double cpuSeconds = 0;
    double sysSeconds = 0;
    long maxRssKb = 0;
};

// Runs argv[0] with the arguments, waits, and reports its output, time and
// peak memory (of the child alone).
ChildRun RunChild(const std::vector<std::string>& argv, bool keepOutput);
