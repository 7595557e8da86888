#pragma once

// The record of one merge request and the operations that fill it.

#include <QString>

#include <cstdint>
#include <vector>

// One page of the output.
struct MergePageEntry
{
    QString sourcePath;          // full path of the input file
    QString sourcePassword;      // password that opened it; empty when none
    bool valid = true;           // the input was an existing regular file when the entry was made
    std::int32_t pageNumber = 0; // page of the input, from 1
};

// One input file from which entries are made.
struct MergeSource
{
    QString sourcePath;
    QString sourcePassword;
    bool valid = false;
};

// One merge request. The entries of one document are consecutive and ascend
// by page number.
struct MergeJob
{
    QString outputPath;
    std::vector<MergePageEntry> entries; // in output order
    bool protect = false;                // the output is to be password protected
    QString ownerPassword;               // lifts every restriction
    QString userPassword;                // needed to open the output; empty: anyone may
    // With `protect`: true means the action needs the owner password.
    bool restrictPrinting = false;
    bool restrictAnnotation = false;
    bool restrictFillingForms = false;
    bool restrictCopying = false;
};

// A job for `outputPath` with no entries and no protection.
MergeJob MakeMergeJob(const QString& outputPath);

// Describes `path` opened with `password`: `valid` is true exactly when the
// path names an existing regular file (links followed). A missing file, a
// folder or any other kind of object is not valid; a file-system failure
// other than absence raises std::filesystem::filesystem_error named "exists"
// or "status" after the query that failed.
MergeSource MakeMergeSource(const QString& path, const QString& password = {});

// Appends one entry from `source` for every page from `first` up to
// `end` - 1, ascending. Returns the number of entries the job then holds, or
// 0 (nothing appended) when `first` is not below `end`.
// Example: first 3, end 5 on an empty job appends pages 3 and 4, returns 2.
std::int32_t AddPageEntries(const MergeSource& source, std::int32_t first, std::int32_t end,
                            MergeJob& job);
