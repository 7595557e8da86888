#pragma once

#include <QString>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>

// What ended the process, as the report names it.
struct CrashFault
{
    // The fatal signal, or 0 for a failure the runtime reported without one.
    int signal = 0;
    // The failure in words ("uncaught exception", "failed allocation" ...);
    // null names the signal instead.
    const char* what = nullptr;
    // More about it (the exception's type and text); may be null.
    const char* detail = nullptr;
    // The faulting address, for the faults that have one.
    bool hasAddress = false;
    const void* address = nullptr;
    // A signal sent by a process (kill, sigqueue, raise) rather than caused
    // by an instruction: it has no address, only its sender.
    bool sent = false;
    pid_t sender = 0;
};

// The crash reporter. While one exists it catches the faults the process does
// not handle (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, and
// std::terminate) on the alternate signal stack of the faulting thread, so
// that a stack overflow is caught as well: the thread that built it gets one
// here, and the threads of platform/os have their own. On a fault it frees its
// guard reserve, writes one report and lets the process end by the fault's
// own signal (SIGABRT for a failure without one).
//
// The report, a text file in the folder "crashes" beside the log file (in
// the temporary folder when no log is set), named
// "crash-<UTC yyyymmdd-hhmmss>-<process id>.txt":
//   Crash report of Drelmont
//   Program: /opt/folvane/bin/folvane (process 4711)
//   Application: Drelmont, database Drelmont
//   Version: 1.0.0.0
//   Flags: 0x00000015
//   User description: <text>
//   Fault: signal 11 (SIGSEGV) at address 0x0000000000000000
//     (for a signal another process sent: "signal 11 (SIGSEGV) sent by
//     process 4700")
//   Thread: 4712 (folvane)
//   Stack:
//   <one frame a line, innermost first>
//   Log (the last 8 KiB of <log path>):
//   <the log's last lines>
//
// The flags are recorded in the report; they have no further meaning here.
// Only one reporter is in charge: the newest one that still exists. The
// handlers stay installed while any reporter lives.
// Everything except the fault path runs on the user-interface thread.
class MiniDmpSender
{
public:
    // `extra` may be null and is kept for the caller only.
    MiniDmpSender(const QString& database, const QString& application, const QString& version,
                  const QString& extra, uint32_t flags);
    virtual ~MiniDmpSender();
    MiniDmpSender(const MiniDmpSender&) = delete;
    MiniDmpSender& operator=(const MiniDmpSender&) = delete;

    // Reserves `bytes` of committed memory, given back first on a fault so
    // that the report can be written even when memory ran out.
    void setGuardByteBufferSize(int bytes);
    void setDefaultUserDescription(const QString& text);
    // The log whose tail the report carries; the report folder goes beside it
    // and is made here when missing.
    void setLogFilePath(const QString& path);
    uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }

    // The reporter in charge, or null.
    static MiniDmpSender* Active();

    // Writes the report of `fault` for the calling thread (when a reporter is
    // in charge) and ends the process; async-signal-safe. A second fault
    // while a report is being written ends the process at once on the
    // reporting thread and waits for the end on any other.
    [[noreturn]] static void ReportAndEnd(const CrashFault& fault);
    // The same for std::terminate: names the exception in hand, if any.
    [[noreturn]] static void ReportTerminate();

private:
    void ReleaseGuard();
    void WriteReport(const CrashFault& fault);

    std::string m_database;
    std::string m_application;
    std::string m_version;
    QString m_extra;
    uint32_t m_flags;
    std::string m_userDescription;
    std::string m_programFile;
    std::string m_logFile;
    std::string m_reportFolder;

    void* m_guard = nullptr;
    size_t m_guardSize = 0;
    // The next older live reporter.
    MiniDmpSender* m_previous = nullptr;
};
