// A program that fails on purpose in the way its first argument names, with
// a crash reporter and CrashTrigger installed as the application does:
//   crash_on_purpose <kind> <log file> [tester]
// Before failing it appends a few lines to the log, the last one
// "last line before the fault"; "wait-for-signal" then waits to be sent one.
#include "platform/crash/CrashTrigger.h"
#include "platform/crash/MiniDmpSender.h"
#include "platform/os/OsThread.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <unistd.h>

// Out of line and exported, so the report's stack names them.
// Into the first page, which is never mapped. Not through a null pointer:
// the undefined-behaviour sanitizer would catch that before the processor.
__attribute__((noinline)) void CrashByBadWrite()
{
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

__attribute__((noinline)) int CrashByStackOverflow(int depth)
{
    if (depth < 0)
        return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return CrashByStackOverflow(depth + 1) + frame[0];
}

__attribute__((noinline)) void CrashByUncaughtException()
{
    throw std::runtime_error("thrown on purpose");
}

__attribute__((noinline)) void CrashByAbort()
{
    std::abort();
}

__attribute__((noinline)) void CrashByFailedAllocation(const char* bytes)
{
    // A size only known at run time, too big for any machine.
    void* p = ::operator new(std::strtoull(bytes, nullptr, 10));
    std::printf("allocated %p\n", p);
}

struct AbstractBase
{
    AbstractBase() { CallHook(); }
    virtual ~AbstractBase() = default;
    virtual void Hook() = 0;
    // Reached from the constructor, while the object is still the abstract
    // base: the call goes to the pure virtual slot.
    __attribute__((noinline)) void CallHook() { Hook(); }
};

struct Concrete : AbstractBase
{
    void Hook() override {}
};

__attribute__((noinline)) void CrashByPureVirtualCall()
{
    Concrete c;
}

__attribute__((noinline)) void CrashOnWorkerThread()
{
    std::thread worker([] { CrashByBadWrite(); });
    worker.join();
}

// Memory of ours that nothing points to at exit, for the leak checker.
char* volatile g_lost = nullptr;

__attribute__((noinline)) void LeakOnPurpose()
{
    g_lost = new char[100];
    g_lost = nullptr;
}

// On a thread started through the program's own thread layer, as the page
// worker is.
__attribute__((noinline)) void StackOverflowOnOsThread()
{
    OsThread thread;
    if (!thread.CreateSuspended([] { CrashByStackOverflow(0); }))
        std::exit(5);
    thread.Resume();
    thread.Join();
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString kind = argv[1];
    auto reporter =
        std::make_unique<MiniDmpSender>("Drelmont", "Drelmont", "1.2.3.4", QString(), 0x15);
    InstallCrashTrigger();
    reporter->setGuardByteBufferSize(1 << 20);
    reporter->setDefaultUserDescription("Test processor \u00e9");
    reporter->setLogFilePath(QString::fromLocal8Bit(argv[2]));
    if (argc > 3 && std::strcmp(argv[3], "tester") == 0)
        reporter->setFlags(reporter->getFlags() & ~0x1u);

    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::Append))
        return 3;
    for (int i = 0; i < 2000; ++i)
        log.write(QByteArray("filler line ") + QByteArray::number(i) + "\n");
    log.write("last line before the fault\n");
    log.close();

    if (kind == "bad-write")
        CrashByBadWrite();
    else if (kind == "stack-overflow")
        return CrashByStackOverflow(0);
    else if (kind == "uncaught-exception")
        CrashByUncaughtException();
    else if (kind == "abort")
        CrashByAbort();
    else if (kind == "failed-allocation")
        CrashByFailedAllocation("4611686018427387904");
    else if (kind == "pure-virtual-call")
        CrashByPureVirtualCall();
    else if (kind == "worker-thread")
        CrashOnWorkerThread();
    else if (kind == "os-thread-stack-overflow")
        StackOverflowOnOsThread();
    else if (kind == "leak")
        LeakOnPurpose();
    else if (kind == "raise-segv")
        raise(SIGSEGV);
    else if (kind == "wait-for-signal") {
        // Until another process sends the fatal signal.
        for (;;)
            pause();
    } else if (kind == "abort-after-replacing") {
        // As start-up does when it sets a new reporter: the new one first.
        auto replacement =
            std::make_unique<MiniDmpSender>("Drelmont", "Drelmont", "2.0.0.0", QString(), 0x15);
        replacement->setLogFilePath(QString::fromLocal8Bit(argv[2]));
        reporter = std::move(replacement);
        CrashByAbort();
    } else if (kind == "abort-without-reporter") {
        reporter.reset();
        CrashByAbort();
    } else if (kind != "none")
        return 4;
    return 0;
}
