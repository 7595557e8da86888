#pragma once

// Whether a merge gives its memory back: bench_merge_driver runs a job twice
// in one process and reports the resident memory around each merge.

#include <QString>

#include <string>
#include <vector>

struct MergeMemory
{
    long beforeKb = 0; // resident just before the merge
    long peakKb = 0;   // highest resident during it
    long afterKb = 0;  // resident just after it
    // The anonymous part of before and after: what the heap kept.
    long anonBeforeKb = 0;
    long anonAfterKb = 0;
};

// Runs `driver` with "--twice" on `jobFile`, writing `output`; the figures of
// both merges, or none when the driver fails.
std::vector<MergeMemory> MeasureTwoMerges(const QString& driver, const QString& jobFile,
                                          const QString& output);

// The header of the lines below.
std::string MemoryHeader();

// One line per job: each merge's figures in MB, the growth of its anonymous
// memory and whether it met the goal, resident memory after it at most its
// memory before plus a tenth of the peak's growth.
std::string MemoryLine(const std::string& job, const std::vector<MergeMemory>& merges);
