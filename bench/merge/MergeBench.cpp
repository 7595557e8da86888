// Times the same merge jobs through MergeThroughSdk, "qpdf --empty --pages"
// and pdfunite (whole files only: it cannot pick pages), in one run, and
// prints wall times, output sizes and the ratios against qpdf.
//
// bench_merge <input folder> [runs] [job] [--ours-only] [--keep <folder>]
// The folder is written by scripts/make-merge-bench-inputs.py; each timing is
// the best of `runs` (default 3). `job` keeps only the jobs whose name holds
// that text; --ours-only skips qpdf and pdfunite, so that a profiler or
// /usr/bin/time sees the merge alone; --keep writes the outputs of the last
// job into that folder. Our output is checked with "qpdf --check".

#include "app/merge/MergeThroughSdk.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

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
    double ms = 0;
    qint64 bytes = 0;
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

std::vector<Job> Jobs(const Counts& n)
{
    std::vector<Job> jobs;
    {
        Job all{"all files whole", {}, true};
        for (const auto& [file, pages] : n)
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
    return jobs;
}

template <class F> Measure Best(int runs, const QString& output, F&& run)
{
    Measure best;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(output);
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!ok)
            return {};
        if (!best.ok || ms < best.ms)
            best.ms = ms;
        best.ok = true;
        best.bytes = QFileInfo(output).size();
    }
    return best;
}

bool RunTool(const QString& program, const QStringList& args)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start(program, args);
    if (!proc.waitForFinished(600000)) {
        proc.kill();
        proc.waitForFinished();
        return false;
    }
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

std::string Cell(const Measure& m, bool ratioOf, const Measure& ref)
{
    if (!m.ok)
        return "n/a";
    if (ratioOf)
        return ref.ok ? fmt::format("{:.2f}", m.ms / ref.ms) : "n/a";
    return fmt::format("{:.0f}", m.ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool oursOnly = args.removeAll(QStringLiteral("--ours-only")) > 0;
    QString keep;
    if (const qsizetype at = args.indexOf(QStringLiteral("--keep"));
        at > 0 && at + 1 < args.size()) {
        keep = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        fmt::print(
            stderr,
            "usage: bench_merge <input folder> [runs] [job] [--ours-only] [--keep <folder>]\n");
        return 2;
    }
    const QDir input(args[1]);
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    const QString only = args.size() > 3 ? args[3] : QString();
    const Counts counts = ReadIndex(input.path());
    if (counts.empty()) {
        fmt::print(stderr, "no inputs.txt in {}: run scripts/make-merge-bench-inputs.py\n",
                   input.path().toStdString());
        return 2;
    }
    const QString qpdf = oursOnly ? QString() : QStandardPaths::findExecutable("qpdf");
    const QString pdfunite = oursOnly ? QString() : QStandardPaths::findExecutable("pdfunite");
    QTemporaryDir temp;
    const QDir out(keep.isEmpty() ? temp.path() : keep);

    fmt::print("{} run(s) each, best time; sizes in KB\n", runs);
    fmt::print("{:<42} {:>8} {:>8} {:>8} {:>7} | {:>8} {:>8} {:>8} {:>7} | {}\n", "job", "ours ms",
               "qpdf ms", "unite ms", "t ratio", "ours KB", "qpdf KB", "unite KB", "s ratio",
               "check");
    for (const Job& job : Jobs(counts)) {
        if (!job.name.contains(only))
            continue;
        MergeJob merge = MakeMergeJob(out.filePath("ours.pdf"));
        QStringList qpdfArgs{"--empty", "--pages"};
        QStringList uniteArgs;
        for (const Range& r : job.ranges) {
            const QString path = input.filePath(r.file);
            AddPageEntries(MakeMergeSource(path), r.first, r.last + 1, merge);
            qpdfArgs << path << QString("%1-%2").arg(r.first).arg(r.last);
            uniteArgs << path;
        }
        qpdfArgs << "--" << out.filePath("qpdf.pdf");
        uniteArgs << out.filePath("unite.pdf");

        const Measure ours = Best(runs, merge.outputPath, [&merge] {
            try {
                MergeThroughSdk(merge);
                return true;
            } catch (const std::exception& e) {
                fmt::print(stderr, "merge failed: {}\n", e.what());
                return false;
            }
        });
        Measure ref;
        if (!qpdf.isEmpty())
            ref = Best(runs, out.filePath("qpdf.pdf"), [&] { return RunTool(qpdf, qpdfArgs); });
        Measure unite;
        if (job.wholeFiles && !pdfunite.isEmpty())
            unite =
                Best(runs, out.filePath("unite.pdf"), [&] { return RunTool(pdfunite, uniteArgs); });

        auto kb = [](const Measure& m) {
            return m.ok ? fmt::format("{}", (m.bytes + 512) / 1024) : std::string("n/a");
        };
        const std::string sizeRatio =
            ours.ok && ref.ok ? fmt::format("{:.3f}", double(ours.bytes) / ref.bytes) : "n/a";
        // Not timed: "qpdf --check" of our output.
        const char* check = "n/a";
        if (ours.ok && !qpdf.isEmpty())
            check = RunTool(qpdf, {"--check", merge.outputPath}) ? "ok" : "FAILED";
        fmt::print("{:<42} {:>8} {:>8} {:>8} {:>7} | {:>8} {:>8} {:>8} {:>7} | {}\n",
                   job.name.toStdString(), Cell(ours, false, ref), Cell(ref, false, ref),
                   Cell(unite, false, ref), Cell(ours, true, ref), kb(ours), kb(ref), kb(unite),
                   sizeRatio, check);
    }
    fmt::print("targets: time ratio <= 1.30, size ratio <= 1.00 (against qpdf)\n");
    return 0;
}
