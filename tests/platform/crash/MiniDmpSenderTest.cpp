// The crash reporter, seen from outside: a child program fails on purpose in
// one way each, and its report is read back.
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct ChildResult
{
    pid_t pid = -1;
    bool finished = false;
    int status = 0;
};

// Runs the program with `args`, without core files, for at most 60 s;
// `whileRunning` is given the child's id once it has started.
ChildResult RunCrashProgram(const std::vector<std::string>& args,
                            const std::function<void(pid_t)>& whileRunning = {})
{
    std::vector<char*> argv;
    std::string program = CRASH_ON_PURPOSE_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ChildResult result;
    if (pid < 0)
        return result;
    result.pid = pid;
    if (whileRunning)
        whileRunning(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &result.status, WNOHANG);
        if (done == pid) {
            result.finished = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &result.status, 0);
    return result;
}

QStringList Reports(const QString& logFolder)
{
    QDir crashes(logFolder + "/crashes");
    QStringList paths;
    for (const QString& name : crashes.entryList({"crash-*.txt"}, QDir::Files))
        paths << crashes.filePath(name);
    return paths;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Waits up to 30 s for the log to hold `line`.
bool WaitForLogLine(const QString& log, const QString& line)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadText(log).contains(line))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct CrashCase
{
    const char* name;
    const char* kind;
    int signal;         // the signal that ends the child
    const char* fault;  // the report's fault line starts with this
    const char* frame;  // a function the faulting thread's stack names
    bool otherThread;   // the fault happens off the main thread
    bool skipUnderAsan; // the sanitizer handles this failure itself
};

const CrashCase kCrashCases[] = {
    {"BadWrite", "bad-write", SIGSEGV, "Fault: signal 11 (SIGSEGV) at address 0x0000000000000010",
     "CrashByBadWrite", false, false},
    // Caught on the alternate signal stack: the thread's own stack is used up.
    {"StackOverflow", "stack-overflow", SIGSEGV, "Fault: signal 11 (SIGSEGV) at address",
     "CrashByStackOverflow", false, false},
    {"UncaughtException", "uncaught-exception", SIGABRT,
     "Fault: uncaught exception (std::runtime_error: thrown on purpose)",
     "CrashByUncaughtException", false, false},
    // The call of abort is the helper's last act, so its frame is abort's.
    {"Abort", "abort", SIGABRT, "Fault: abort", "(abort+", false, false},
    // AddressSanitizer's allocator reports a failed allocation itself and
    // never calls the new handler.
    {"FailedAllocation", "failed-allocation", SIGABRT, "Fault: failed allocation",
     "CrashByFailedAllocation", false, true},
    {"PureVirtualCall", "pure-virtual-call", SIGABRT, "Fault: pure virtual call",
     "CrashByPureVirtualCall", false, false},
    {"WorkerThread", "worker-thread", SIGSEGV, "Fault: signal 11 (SIGSEGV)", "CrashByBadWrite",
     true, false},
    // A thread of the program's thread layer has an alternate stack too.
    {"StackOverflowOnOsThread", "os-thread-stack-overflow", SIGSEGV,
     "Fault: signal 11 (SIGSEGV) at address", "CrashByStackOverflow", true, false},
};

class CrashReportTest : public ::testing::TestWithParam<CrashCase>
{};

TEST_P(CrashReportTest, WritesOneReportAndEndsTheProcess)
{
    const CrashCase& c = GetParam();
    if (c.skipUnderAsan && kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer handles this failure itself";
    testsupport::TempDir dir;
    const QString log = dir.file("qavlin.log");

    const ChildResult child = RunCrashProgram({c.kind, QFile::encodeName(log).toStdString()});
    ASSERT_TRUE(child.finished) << "the program did not end";
    ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << child.status;
    EXPECT_EQ(WTERMSIG(child.status), c.signal);

    const QStringList reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 1) << reports.join(", ").toStdString();
    const QString report = ReadText(reports.first());
    const QStringList lines = report.split('\n');
    ASSERT_GE(lines.size(), 8) << report.toStdString();

    const QString program = QFileInfo(CRASH_ON_PURPOSE_EXE).canonicalFilePath();
    EXPECT_EQ(lines[0], "Crash report of Drelmont");
    EXPECT_TRUE(lines[1].startsWith("Program: " + program + " (process "))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Application: Drelmont, database Drelmont");
    EXPECT_EQ(lines[3], "Version: 1.2.3.4");
    EXPECT_EQ(lines[4], "Flags: 0x00000015");
    EXPECT_EQ(lines[5], QString::fromUtf8("User description: Test processor \u00e9"));
    EXPECT_TRUE(lines[6].startsWith(c.fault)) << lines[6].toStdString();

    // The faulting thread is named by its id; the main thread's id is the
    // process id.
    const QString pid = lines[1].section("(process ", 1).section(')', 0, 0);
    ASSERT_TRUE(lines[7].startsWith("Thread: ")) << lines[7].toStdString();
    const QString tid = lines[7].mid(8).section(' ', 0, 0);
    EXPECT_EQ(tid != pid, c.otherThread) << lines[7].toStdString();

    const qsizetype stack = report.indexOf("\nStack:\n");
    const qsizetype logTail = report.indexOf("\nLog (the last 8 KiB of " + log + "):\n");
    ASSERT_GE(stack, 0);
    ASSERT_GT(logTail, stack);
    EXPECT_TRUE(report.mid(stack, logTail - stack).contains(c.frame))
        << report.mid(stack, logTail - stack).toStdString();
    // The tail holds whole lines only, ending with the log's last line.
    const QString tail = report.mid(report.indexOf('\n', logTail + 1) + 1);
    EXPECT_TRUE(tail.startsWith("filler line ")) << tail.left(80).toStdString();
    EXPECT_TRUE(tail.endsWith("last line before the fault\n"));
    EXPECT_LE(tail.size(), 8 * 1024);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfFault, CrashReportTest, ::testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fatal signal that was sent, not caused by the program's own instruction,
// has no faulting address: the report names the sender instead.
TEST(CrashReport, ASentSignalNamesItsSenderAndNoAddress)
{
    enum class Sender
    {
        Kill,     // SI_USER, from this test
        Sigqueue, // SI_QUEUE, from this test
        Raise,    // SI_TKILL, from the program itself
    };
    struct Row
    {
        const char* name;
        Sender sender;
    };
    for (const Row row : {Row{"kill", Sender::Kill}, Row{"sigqueue", Sender::Sigqueue},
                          Row{"raise", Sender::Raise}}) {
        SCOPED_TRACE(row.name);
        testsupport::TempDir dir;
        const QString log = dir.file("qavlin.log");
        const auto sendOnceReady = [&](pid_t child) {
            // The log's last line is written once the reporter is set up.
            const bool ready = WaitForLogLine(log, "last line before the fault");
            if (row.sender == Sender::Kill)
                kill(child, ready ? SIGSEGV : SIGKILL);
            else
                sigqueue(child, ready ? SIGSEGV : SIGKILL, sigval{42});
        };
        const ChildResult child =
            row.sender == Sender::Raise
                ? RunCrashProgram({"raise-segv", QFile::encodeName(log).toStdString()})
                : RunCrashProgram({"wait-for-signal", QFile::encodeName(log).toStdString()},
                                  sendOnceReady);
        ASSERT_TRUE(child.finished);
        ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << child.status;
        EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
        const QStringList reports = Reports(dir.path());
        ASSERT_EQ(reports.size(), 1);
        const pid_t sender = row.sender == Sender::Raise ? child.pid : getpid();
        const QStringList lines = ReadText(reports.first()).split('\n');
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(
            lines[6].toStdString(),
            QString("Fault: signal 11 (SIGSEGV) sent by process %1").arg(sender).toStdString());
    }
}

// The leak checker's suppressions, which the tests run with, hide the
// system libraries' leaks only: one of ours still fails the run.
TEST(LeakCheck, ALeakOfOursIsStillReported)
{
    if (!kAddressSanitizer)
        GTEST_SKIP() << "only the sanitized build checks for leaks";
    ASSERT_TRUE(qgetenv("LSAN_OPTIONS").contains("suppressions="));
    testsupport::TempDir dir;
    QProcess child;
    child.start(CRASH_ON_PURPOSE_EXE, {"leak", dir.file("qavlin.log")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(child.exitCode(), 0);
    EXPECT_TRUE(errors.contains("ERROR: LeakSanitizer: detected memory leaks"))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("LeakOnPurpose")) << errors.toStdString();
}

TEST(CrashReport, FlagsAsLastSetAreReported)
{
    testsupport::TempDir dir;
    const QString log = dir.file("qavlin.log");
    const ChildResult child =
        RunCrashProgram({"abort", QFile::encodeName(log).toStdString(), "tester"});
    ASSERT_TRUE(child.finished);
    const QStringList reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(ReadText(reports.first()).contains("\nFlags: 0x00000014\n"));
}

TEST(CrashReport, AReplacementReporterTakesCharge)
{
    testsupport::TempDir dir;
    const ChildResult child = RunCrashProgram(
        {"abort-after-replacing", QFile::encodeName(dir.file("qavlin.log")).toStdString()});
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(WIFSIGNALED(child.status));
    const QStringList reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(ReadText(reports.first()).contains("\nVersion: 2.0.0.0\n"));
}

TEST(CrashReport, NoneWithoutAFaultOrAfterTheReporterIsGone)
{
    struct Row
    {
        const char* kind;
        bool signalled;
    };
    for (const Row row : {Row{"none", false}, Row{"abort-without-reporter", true}}) {
        SCOPED_TRACE(row.kind);
        testsupport::TempDir dir;
        const ChildResult child =
            RunCrashProgram({row.kind, QFile::encodeName(dir.file("qavlin.log")).toStdString()});
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(WIFSIGNALED(child.status), row.signalled);
        if (!row.signalled) {
            EXPECT_EQ(WEXITSTATUS(child.status), 0);
        }
        EXPECT_TRUE(Reports(dir.path()).isEmpty());
    }
}

} // namespace
