#pragma once

#include "app/merge/MergeJob.h"

#include <QString>

#include <vector>

// A run of consecutive entries of one source file: its pages as "1,2,3".
struct MergeSplitGroup
{
    QString path;
    QString pages;
    QString password; // the first non-empty password among the run's entries
};

// Whether two paths name the same file-system path: character by character,
// letter case significant, except that "/" and "\" are the same separator and
// a run of separators counts as one.
bool SameFileSystemPath(const QString& a, const QString& b);

// Groups consecutive entries of the same file (by `SameFileSystemPath`).
// Example: A 1, A 2, B 5, A 3 gives {A "1,2"}, {B "5"}, {A "3"}.
std::vector<MergeSplitGroup> GroupMergeEntries(const std::vector<MergePageEntry>& entries);

// Writes the job's output file through the PDF SDK, on the calling thread:
// every group is split into part files in the temporary folder
// "drelmont_<ms since 1970>" of the user's temporary folder, the parts are
// merged in order into `outputPath` (protected as the job asks), and the
// folder is removed.
//
// A job without entries only creates the folder. Errors are raised:
// std::filesystem::filesystem_error named "temp_directory_path",
// "create_directory" or "remove_all", and pdfsdk::SdkError with the code of a
// failed SDK call. After an error the folder and the parts written so far stay
// and the output file is not to be trusted. Nothing is shown to the user.
void MergeThroughSdk(const MergeJob& job);
