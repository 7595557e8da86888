// The merge as Folvane runs it, as a program of its own, so that bench_merge
// can time it and measure its memory as it does the other tools: a new
// process, a cold heap, the libraries loaded.
//
// bench_merge_driver <job file> <output>
// Each line of the job file is "<first>\t<last>\t<path>" (pages from 1, the
// last included), in output order. Exit status 0 after a successful merge.

#include "app/merge/MergeThroughSdk.h"

#include <QFile>
#include <QString>

#include <fmt/format.h>

#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fmt::print(stderr, "usage: bench_merge_driver <job file> <output>\n");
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
    try {
        MergeThroughSdk(job);
    } catch (const std::exception& e) {
        fmt::print(stderr, "merge failed: {}\n", e.what());
        return 1;
    }
    return 0;
}
