// Times the same merge jobs through Folvane's merge (bench_merge_driver),
// "qpdf --empty --pages" and pdfunite (whole files only: it cannot pick
// pages). Every tool runs as a process of its own, `runs` times; the table
// gives the median wall time, the median processor time (user and system:
// steadier than the wall time on a busy machine), the peak resident memory
// (wait4's ru_maxrss, the largest of the runs), the output size and, per job,
// the ratios of Folvane's figures to qpdf's.
//
// bench_merge <input folder> [runs] [job] [--ours-only] [--keep <folder>]
//             [--driver <program>]
// The folder is written by scripts/make-merge-bench-inputs.py (the large
// jobs need its volumes); `runs` defaults to 5. `job` keeps only the jobs
// whose name holds that text; --ours-only skips qpdf and pdfunite, so that a
// profiler or /usr/bin/time sees the merge alone; --keep writes the outputs
// of the last job into that folder; --driver times another build of
// bench_merge_driver (an earlier one, to compare). Our output is checked with
// "qpdf --check". A second table gives the resident memory around two merges
// of each job in one process.

#include "bench/merge/MemoryAfterMerge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Range
{
    QString file;
    int first; // from 1
    int last;  // inclusive
};

struct Job
{
    QString name;
    std::vector<Range> ranges;
    bool wholeFiles; // every range is a whole file: pdfunite can do it too
};

struct Measure
{
    double ms = 0;    // median wall time
    double cpuMs = 0; // median user and system time
    long peakKb = 0;  // largest resident set of the runs
    qint64 bytes = 0; // output size
    bool ok = false;
};

using Counts = std::map<QString, int>;

// inputs.txt: one "<file> <pages>" line per input.
Counts ReadIndex(const QString& folder)
{
    Counts counts;
    QFile f(QDir(folder).filePath("inputs.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return counts;
    while (!f.atEnd()) {
        const QStringList fields = QString::fromUtf8(f.readLine()).simplified().split(' ');
        if (fields.size() == 2)
            counts[fields[0]] = fields[1].toInt();
    }
    return counts;
}

// The volumes of the large set (volume-01.pdf ...) and the other documents.
bool IsVolume(const QString& file)
{
    return file.startsWith(QStringLiteral("volume-"));
}

std::vector<Job> Jobs(const Counts& n)
{
    std::vector<Job> jobs;
    {
        Job all{"all files whole", {}, true};
        for (const auto& [file, pages] : n)
            if (!IsVolume(file))
                all.ranges.push_back({file, 1, pages});
        jobs.push_back(all);
    }
    jobs.push_back({"interleaved ranges",
                    {{"book.pdf", 1, 120},
                     {"report.pdf", 1, 20},
                     {"book.pdf", 121, 400},
                     {"scans.pdf", 10, 40},
                     {"manual.pdf", 30, 90},
                     {"slides.pdf", 1, 30},
                     {"report.pdf", 21, 40},
                     {"book.pdf", 700, 800}},
                    false});
    {
        Job sparse{"every third page of book and manual", {}, false};
        for (const char* file : {"book.pdf", "manual.pdf"})
            for (int p = 1; p <= n.at(file); p += 3)
                sparse.ranges.push_back({file, p, p});
        jobs.push_back(sparse);
    }
    {
        // Many runs, each file met again after the other one.
        Job alternating{"ten-page runs of book and manual by turns", {}, false};
        for (int p = 1; p <= n.at("manual.pdf"); p += 10) {
            const int last = std::min(p + 9, n.at("manual.pdf"));
            alternating.ranges.push_back({"book.pdf", p, last});
            alternating.ranges.push_back({"manual.pdf", p, last});
        }
        jobs.push_back(alternating);
    }
    jobs.push_back({"small: two pages of manual", {{"manual.pdf", 5, 6}}, false});

    // The large set, when the folder has it: a series of manuals whole, the
    // odd pages of half of them, and ten-page runs of two by turns.
    std::vector<std::pair<QString, int>> series;
    for (const auto& [file, pages] : n)
        if (IsVolume(file))
            series.emplace_back(file, pages);
    if (series.size() < 2)
        return jobs;
    Job volumes{"large: all volumes whole", {}, true};
    Job odd{"large: odd pages of six volumes", {}, false};
    for (std::size_t v = 0; v < series.size(); ++v) {
        const auto& [file, pages] = series[v];
        volumes.ranges.push_back({file, 1, pages});
        if (v < 6)
            for (int p = 1; p <= pages; p += 2)
                odd.ranges.push_back({file, p, p});
    }
    Job runs{"large: ten-page runs of two volumes by turns", {}, false};
    const int shorter = std::min(series[0].second, series[1].second);
    for (int p = 1; p <= shorter; p += 10)
        for (std::size_t v = 0; v < 2; ++v)
            runs.ranges.push_back({series[v].first, p, std::min(p + 9, shorter)});
    jobs.push_back(volumes);
    jobs.push_back(odd);
    jobs.push_back(runs);
    return jobs;
}

struct Run
{
    bool ok = false;
    double ms = 0;
    double cpuMs = 0;
    long maxRssKb = 0;
};

// Starts `program` as a new process (its output to /dev/null, its errors
// shown unless `quiet`) and waits for it; the wall time runs from the start
// to the reaping.
Run RunProcess(const QString& program, const QStringList& args, bool quiet = false)
{
    std::vector<QByteArray> strings{QFile::encodeName(program)};
    for (const QString& arg : args)
        strings.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    pid_t reaped;
    do
        reaped = wait4(pid, &status, 0, &usage);
    while (reaped < 0 && errno == EINTR);
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.ok = reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.maxRssKb = usage.ru_maxrss; // kilobytes on Linux
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

Measure Measured(int runs, const QString& output, const QString& program, const QStringList& args,
                 bool quiet = false)
{
    Measure m;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(output);
        const Run run = RunProcess(program, args, quiet);
        if (!run.ok)
            return {};
        times.push_back(run.ms);
        cpuTimes.push_back(run.cpuMs);
        m.peakKb = std::max(m.peakKb, run.maxRssKb);
    }
    m.ms = Median(times);
    m.cpuMs = Median(cpuTimes);
    m.bytes = QFileInfo(output).size();
    m.ok = true;
    return m;
}

std::string Ratio(double ours, double ref, bool ok)
{
    return ok && ref > 0 ? fmt::format("{:.2f}", ours / ref) : std::string("n/a");
}

std::string Ms(const Measure& m)
{
    return m.ok ? fmt::format("{:.0f}", m.ms) : std::string("n/a");
}

std::string CpuMs(const Measure& m)
{
    return m.ok ? fmt::format("{:.0f}", m.cpuMs) : std::string("n/a");
}

std::string Mb(const Measure& m)
{
    return m.ok ? fmt::format("{:.1f}", m.peakKb / 1024.0) : std::string("n/a");
}

std::string Kb(const Measure& m)
{
    return m.ok ? fmt::format("{}", (m.bytes + 512) / 1024) : std::string("n/a");
}

// The job for the driver: "<first>\t<last>\t<path>" a line.
bool WriteJobFile(const QString& path, const QDir& input, const Job& job)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    for (const Range& r : job.ranges)
        f.write(
            QString("%1\t%2\t%3\n").arg(r.first).arg(r.last).arg(input.filePath(r.file)).toUtf8());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool oursOnly = args.removeAll(QStringLiteral("--ours-only")) > 0;
    auto option = [&args](const char* name) {
        QString value;
        if (const qsizetype at = args.indexOf(QLatin1String(name));
            at > 0 && at + 1 < args.size()) {
            value = args[at + 1];
            args.remove(at, 2);
        }
        return value;
    };
    const QString keep = option("--keep");
    QString driver = option("--driver");
    if (driver.isEmpty())
        driver = QStringLiteral(FOLVANE_MERGE_DRIVER);
    if (args.size() < 2) {
        fmt::print(stderr,
                   "usage: bench_merge <input folder> [runs] [job] [--ours-only] [--keep <folder>] "
                   "[--driver <program>]\n");
        return 2;
    }
    const QDir input(args[1]);
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    const QString only = args.size() > 3 ? args[3] : QString();
    const Counts counts = ReadIndex(input.path());
    if (counts.empty()) {
        fmt::print(stderr, "no inputs.txt in {}: run scripts/make-merge-bench-inputs.py\n",
                   input.path().toStdString());
        return 2;
    }
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    const QString pdfunite = oursOnly ? QString() : QStandardPaths::findExecutable("pdfunite");
    QTemporaryDir temp;
    const QDir out(keep.isEmpty() ? temp.path() : keep);
    const QString jobFile = QDir(temp.path()).filePath("job.txt");

    fmt::print("each tool a new process, {} run(s): median wall time, peak resident memory "
               "(ru_maxrss); ratios are Folvane / qpdf\n",
               runs);
    const auto row = [](const auto&... cells) {
        fmt::print("{:<50} {:>8} {:>8} {:>8} {:>7} | {:>8} {:>8} {:>7} | {:>8} {:>8} {:>8} {:>7} "
                   "| {:>8} {:>8} {:>7} | {}\n",
                   cells...);
    };
    row("job", "ours ms", "qpdf ms", "unite ms", "t ratio", "ours cpu", "qpdf cpu", "c ratio",
        "ours MB", "qpdf MB", "unite MB", "m ratio", "ours KB", "qpdf KB", "s ratio", "check");
    std::string memory = MemoryHeader();
    for (const Job& job : Jobs(counts)) {
        if (!job.name.contains(only))
            continue;
        if (!WriteJobFile(jobFile, input, job)) {
            fmt::print(stderr, "cannot write {}\n", jobFile.toStdString());
            return 1;
        }
        QStringList qpdfArgs{"--empty", "--pages"};
        QStringList uniteArgs;
        for (const Range& r : job.ranges) {
            const QString path = input.filePath(r.file);
            qpdfArgs << path << QString("%1-%2").arg(r.first).arg(r.last);
            uniteArgs << path;
        }
        qpdfArgs << "--" << out.filePath("qpdf.pdf");
        uniteArgs << out.filePath("unite.pdf");

        const QString ourOutput = out.filePath("ours.pdf");
        const Measure ours = Measured(runs, ourOutput, driver, {jobFile, ourOutput});
        Measure ref;
        if (!oursOnly && !qpdf.isEmpty())
            ref = Measured(runs, out.filePath("qpdf.pdf"), qpdf, qpdfArgs);
        Measure unite;
        if (job.wholeFiles && !pdfunite.isEmpty())
            // Its warnings on the volumes ("recursive dicts") would bury the table.
            unite = Measured(runs, out.filePath("unite.pdf"), pdfunite, uniteArgs, true);

        // Not timed: "qpdf --check" of our output.
        const char* check = "n/a";
        if (ours.ok && !qpdf.isEmpty())
            check = RunProcess(qpdf, {"--check", ourOutput}).ok ? "ok" : "FAILED";
        const bool both = ours.ok && ref.ok;
        int pages = 0;
        for (const Range& r : job.ranges)
            pages += r.last - r.first + 1;
        row(fmt::format("{} ({} p.)", job.name.toStdString(), pages), Ms(ours), Ms(ref), Ms(unite),
            Ratio(ours.ms, ref.ms, both), CpuMs(ours), CpuMs(ref),
            Ratio(ours.cpuMs, ref.cpuMs, both), Mb(ours), Mb(ref), Mb(unite),
            Ratio(ours.peakKb, ref.peakKb, both), Kb(ours), Kb(ref),
            Ratio(double(ours.bytes), double(ref.bytes), both), check);
        memory += MemoryLine(job.name.toStdString(), MeasureTwoMerges(driver, jobFile, ourOutput));
    }
    fmt::print(
        "\n{}goal: after each merge, resident <= before + 10 % of the peak's growth; anon+ is "
        "what the heap kept, the rest of the growth the libraries' pages first read\n\n",
        memory);
    fmt::print("targets against qpdf: time ratio <= 1.00 on jobs of 500 pages or more, <= 1.30 on "
               "the ten-page runs, <= 1.50 on the two-page job; size ratio <= 1.00; memory ratio "
               "<= 1.10\n");
    return 0;
}
