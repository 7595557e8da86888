/*
 * Builds merge requests: an empty job for an output path, a source record whose validity comes
 * from querying the file system, and runs of page entries appended from that source.
 */
#include "app/merge/MergeJob.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

MergeJob MakeMergeJob(const QString& outputPath)
{
    MergeJob job;
    job.outputPath = outputPath;
    return job;
}

MergeSource MakeMergeSource(const QString& path, const QString& password)
{
    MergeSource source{path, password, false};
    // The path is converted with Qt's file-name encoding so the file system queries see the same
    // bytes Qt would open.
    const fs::path native(QFile::encodeName(path).toStdString());
    std::error_code ec;
    const bool exists = fs::exists(native, ec);
    if (ec)
        throw fs::filesystem_error("exists", native, ec);
    if (!exists)
        return source;
    const fs::file_status status = fs::status(native, ec);
    if (ec)
        throw fs::filesystem_error("status", native, ec);
    source.valid = fs::is_regular_file(status);
    return source;
}

std::int32_t AddPageEntries(const MergeSource& source, std::int32_t first, std::int32_t end,
                            MergeJob& job)
{
    // Returns 0 even when the job already holds entries.
    if (first >= end)
        return 0;
    for (std::int32_t page = first; page < end; ++page)
        job.entries.push_back({source.sourcePath, source.sourcePassword, source.valid, page});
    // The total the job holds, not the count just appended: 2 pages added to a job of 5 entries
    // returns 7.
    return static_cast<std::int32_t>(job.entries.size());
}
