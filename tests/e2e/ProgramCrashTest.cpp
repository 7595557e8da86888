// The real program started on Qt's offscreen platform, then ended by a
// fatal signal: start-up has set up the crash reporter with the program's
// version, the "tester" flag and the log, so the report carries them.
#include "tests/e2e/XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProgramCrash, ReportCarriesVersionFlagsAndTheStartOfTheLog)
{
    const QString productFolder =
        QFile::decodeName(qgetenv("XDG_DATA_HOME")) + "/Quorbilex/Folvane";
    const QString log = productFolder + "/qavlin.log";
    QDir(productFolder).removeRecursively();

    QProcess program;
    program.setChildProcessModifier([] {
        rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    program.start(FOLVANE_EXE, {"-tester"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ReadText(log).contains("Commands: "); },
                               std::chrono::seconds(30)))
        << ReadText(log).toStdString();
    // Running its message loop: a fault now is one nobody handles.
    QThread::msleep(300);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended on its own";
    ::kill(static_cast<pid_t>(program.processId()), SIGSEGV);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

    const QStringList reports =
        QDir(productFolder + "/crashes").entryList({"crash-*.txt"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    const QString report = ReadText(productFolder + "/crashes/" + reports.first());
    const QString programPath = QFileInfo(FOLVANE_EXE).canonicalFilePath();
    EXPECT_TRUE(report.startsWith("Crash report of Drelmont\nProgram: " + programPath))
        << report.left(300).toStdString();
    EXPECT_TRUE(report.contains("\nApplication: Drelmont, database Drelmont\n"));
    EXPECT_TRUE(report.contains("\nVersion: 1.0.0.0\n"));
    // 0x15 with the bit that "tester" clears.
    EXPECT_TRUE(report.contains("\nFlags: 0x00000014\n"));
    // Sent by this test, so the report names it and no faulting address.
    EXPECT_TRUE(
        report.contains(QString("\nFault: signal 11 (SIGSEGV) sent by process %1\n").arg(getpid())))
        << report.section("\nFault: ", 1).section('\n', 0, 0).toStdString();
    // The processor's brand text: at most the 48 bytes the processor holds.
    const QString description = report.section("\nUser description: ", 1).section('\n', 0, 0);
    EXPECT_FALSE(description.trimmed().isEmpty());
    EXPECT_LE(description.size(), 48);
    const qsizetype tail = report.indexOf("\nLog (the last 8 KiB of " + log + "):\n");
    ASSERT_GE(tail, 0) << report.toStdString();
    const QString logTail = report.mid(tail);
    const qsizetype start =
        logTail.indexOf("[main thread] info: Starting Folvane version 1.0.0.0\n");
    const qsizetype commands = logTail.indexOf("[main thread] info: Commands: tester;\n");
    EXPECT_GE(start, 0) << logTail.toStdString();
    EXPECT_GT(commands, start);
}

} // namespace
