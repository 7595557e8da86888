/*
 * Runs the merge driver as a child process with "--twice" and reads its tab-separated "memory"
 * lines into MergeMemory records. MeasureTwoMerges produces the records that MemoryLine turns into
 * table rows. MemoryHeader gives the matching column heads, so the row format must keep the same
 * widths.
 */
#include "bench/merge/MemoryAfterMerge.h"

#include <QProcess>

#include <fmt/format.h>

namespace {

double Mb(long kb)
{
    return kb / 1024.0;
}

bool MetGoal(const MergeMemory& m)
{
    // For example, before 100000 KB and peak 200000 KB give a limit of 110000 KB. Because the
    // division is integer, a growth under 10 KB allows no increase at all.
    return m.afterKb <= m.beforeKb + (m.peakKb - m.beforeKb) / 10;
}

} // namespace

std::vector<MergeMemory> MeasureTwoMerges(const QString& driver, const QString& jobFile,
                                          const QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(driver, {jobFile, output, QStringLiteral("--twice")});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    std::vector<MergeMemory> merges;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Field 1 is skipped. Fields 2 to 6 fill before, peak, after, anonBefore and anonAfter in
        // declaration order, and toLong gives 0 for an unparsable field.
        if (fields.size() == 7 && fields[0] == "memory")
            merges.push_back({fields[2].toLong(), fields[3].toLong(), fields[4].toLong(),
                              fields[5].toLong(), fields[6].toLong()});
    }
    // Anything other than exactly two records counts as failure and returns an empty vector, the
    // same result as a failed driver.
    return merges.size() == 2 ? merges : std::vector<MergeMemory>{};
}

std::string MemoryHeader()
{
    return fmt::format("{:<42} | {:>7} {:>7} {:>7} {:>6} {:>4} | {:>7} {:>7} {:>7} {:>6} {:>4}\n",
                       "two merges in one process (MB)", "before", "peak", "after", "anon+", "goal",
                       "before", "peak", "after", "anon+", "goal");
}

std::string MemoryLine(const std::string& job, const std::vector<MergeMemory>& merges)
{
    std::string line = fmt::format("{:<42}", job);
    if (merges.empty())
        return line + " | driver failed\n";
    for (const MergeMemory& m : merges)
        line += fmt::format(" | {:>7.1f} {:>7.1f} {:>7.1f} {:>6.1f} {:>4}", Mb(m.beforeKb),
                            Mb(m.peakKb), Mb(m.afterKb), Mb(m.anonAfterKb - m.anonBeforeKb),
                            MetGoal(m) ? "met" : "NO");
    return line + "\n";
}
