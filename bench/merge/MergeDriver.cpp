// The merge as Folvane runs it, as a program of its own, so that bench_merge
// can time it and measure its memory as it does the other tools: a new
// process, a cold heap, the libraries loaded.
//
// bench_merge_driver <job file> <output> [--twice]
// Each line of the job file is "<first>\t<last>\t<path>" (pages from 1, the
// last included), in output order. Exit status 0 after a successful merge.
//
// --twice runs the job two times in the one process, as two saves of the
// application would, and prints for each merge the resident memory just
// before it, at its peak and just after it, then the anonymous part of it
// (the heap among it; the rest is mostly the libraries' pages) before and
// after, in kB:
// "memory\t<merge>\t<before>\t<peak>\t<after>\t<anon before>\t<anon after>".

#include "app/merge/MergeThroughSdk.h"
#include "platform/os/OsMemory.h"

#include <QFile>
#include <QString>

#include <fmt/format.h>

#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    const bool twice = argc == 4 && std::strcmp(argv[3], "--twice") == 0;
    if (argc != 3 && !twice) {
        fmt::print(stderr, "usage: bench_merge_driver <job file> <output> [--twice]\n");
        return 2;
    }
    QFile spec(QFile::decodeName(argv[1]));
    if (!spec.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fmt::print(stderr, "cannot read {}\n", argv[1]);
        return 2;
    }
    MergeJob job = MakeMergeJob(QFile::decodeName(argv[2]));
    while (!spec.atEnd()) {
        const QString line = QString::fromUtf8(spec.readLine()).chopped(1);
        const QStringList fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        AddPageEntries(MakeMergeSource(fields[2]), fields[0].toInt(), fields[1].toInt() + 1, job);
    }
    for (int merge = 1; merge <= (twice ? 2 : 1); ++merge) {
        // Without a reset the second peak would be the first one's.
        if (twice && !OsResetMemoryPeak())
            fmt::print(stderr, "the peak cannot be reset: it counts from the start\n");
        const OsMemoryUse before = OsMemoryUseOfProcess();
        try {
            MergeThroughSdk(job);
        } catch (const std::exception& e) {
            fmt::print(stderr, "merge failed: {}\n", e.what());
            return 1;
        }
        const OsMemoryUse after = OsMemoryUseOfProcess();
        if (twice)
            fmt::print("memory\t{}\t{}\t{}\t{}\t{}\t{}\n", merge, before.residentKb,
                       after.peakResidentKb, after.residentKb, before.anonymousKb,
                       after.anonymousKb);
    }
    return 0;
}
