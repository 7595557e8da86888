/*
 * Installs process-wide fatal-signal and terminate handlers while at least one MiniDmpSender
 * lives, and on a fault writes a plain-text crash report using write-based formatting.
 * Constructing a reporter pushes it onto a chain headed by g_active; the first one also maps an
 * alternate signal stack and saves the previous handlers, and the last one to go restores them. A
 * fault enters through OnFatalSignal or ReportTerminate, and each builds a CrashFault for
 * ReportAndEnd. ReportAndEnd lets one thread report, has the reporter in charge run WriteReport,
 * then re-raises the signal with its default action. WriteReport frees the guard reserve, creates
 * a uniquely named file and writes the header, fault, thread, backtrace and log tail.
 */
#include "platform/crash/MiniDmpSender.h"

#include "platform/crash/CrashReportWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// g_saved.handlers keeps the previous action of each signal at the same index as here.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
// Enough for the report writer, backtrace and the sanitizers' bigger frames.
constexpr size_t kAltStackSize = 256 * 1024;
// Also the size of the tail buffer in WriteLogTail, which lives on the signal stack; 8 KiB fits
// well inside the 256 KiB alternate stack.
constexpr size_t kLogTailBytes = 8 * 1024;
constexpr int kMaxFrames = 128;

// Head of the chain of live reporters, linked newest first through m_previous.
std::atomic<MiniDmpSender*> g_active{nullptr};
// Kernel thread id of the thread writing a report, 0 while none; ReportAndEnd claims it once by
// compare-exchange.
std::atomic<pid_t> g_reportingThread{0};

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "signal";
    }
}

// Resets the signal to its default action and unblocks it, because it is blocked while its own
// handler runs. raise then ends the process by that signal with its usual effect; _exit is reached
// only if the process survives raise. A signal of 0 becomes SIGABRT.
[[noreturn]] void EndProcess(int sig)
{
    if (sig == 0)
        sig = SIGABRT;
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    CrashFault fault;
    fault.signal = sig;
    if (info && info->si_code <= 0) {
        // SI_USER, SI_QUEUE, SI_TKILL and the like: si_addr would be read
        // over the sender's ids.
        fault.sent = true;
        fault.sender = info->si_pid;
    } else if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE)) {
        fault.hasAddress = true;
        fault.address = info->si_addr;
    }
    MiniDmpSender::ReportAndEnd(fault);
}

// Date and time in UTC from the seconds since 1970, without the C library's
// locale and time-zone machinery.
void WriteUtcStamp(CrashReportWriter& out, int64_t seconds)
{
    // For seconds 0: days becomes 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // monthIndex 10, day 1, month 1, year 1970. The output is "19700101-000000".
    int64_t days = seconds / 86400;
    const int64_t daySeconds = seconds % 86400;
    // Civil date from a day count, counting in 400-year eras from 0000-03-01.
    days += 719468;
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Months count from March, so February and its leap day come last; monthIndex 10 and 11 are
    // January and February, which belong to the next year, hence the +1 below.
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out.Padded(static_cast<uint64_t>(year), 4)
        .Padded(static_cast<uint64_t>(month), 2)
        .Padded(static_cast<uint64_t>(day), 2)
        .Text("-")
        .Padded(static_cast<uint64_t>(daySeconds / 3600), 2)
        .Padded(static_cast<uint64_t>(daySeconds / 60 % 60), 2)
        .Padded(static_cast<uint64_t>(daySeconds % 60), 2);
}

// Opens a new report file in `folder`; -1 when none can be made. `path`
// receives its name.
int OpenReportFile(const std::string& folder, char* path, size_t pathSize)
{
    ::mkdir(folder.c_str(), 0700);
    // Read once, so every attempt has the same stamp and differs only by the suffix.
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    // O_EXCL refuses an existing name, so a second report in the same second for the same process
    // gets "-2", and so on up to "-9". Any error other than EEXIST returns that -1 at once.
    for (int attempt = 1; attempt <= 9; ++attempt) {
        // Memory mode: the name is cut to pathSize - 1 bytes and NUL-terminated, and the
        // destructor's Flush does nothing here.
        CrashReportWriter name(path, pathSize);
        name.Text(folder.c_str()).Text("/crash-");
        WriteUtcStamp(name, now.tv_sec);
        name.Text("-").Decimal(getpid());
        if (attempt > 1)
            name.Text("-").Decimal(attempt);
        name.Text(".txt");
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void WriteThreadName(CrashReportWriter& out)
{
    char name[32];
    const int fd = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // An unreadable name leaves the report's thread line with the id only.
    const ssize_t got = ::read(fd, name, sizeof name);
    ::close(fd);
    if (got <= 0)
        return;
    size_t length = static_cast<size_t>(got);
    // Drops the newline the kernel appends to the name.
    while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == '\0'))
        --length;
    out.Text(" (").Text(name, length).Text(")");
}

void WriteLogTail(CrashReportWriter& out, int reportFd, const std::string& logFile)
{
    if (logFile.empty()) {
        out.Text("Log: none attached\n");
        return;
    }
    out.Text("Log (the last 8 KiB of ").Text(logFile.c_str()).Text("):\n");
    const int fd = ::open(logFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.Text("(cannot be read)\n");
        return;
    }
    struct stat info = {};
    off_t start = 0;
    // For a log of 20000 bytes, start is 20000 - 8192 = 11808; a smaller log is read from 0.
    if (fstat(fd, &info) == 0 && info.st_size > static_cast<off_t>(kLogTailBytes))
        start = info.st_size - static_cast<off_t>(kLogTailBytes);
    char tail[kLogTailBytes];
    size_t length = 0;
    // If the seek fails, length stays 0 and only the heading line appears.
    if (lseek(fd, start, SEEK_SET) == start) {
        // Loops over short reads until the buffer is full, the file ends or a read fails.
        while (length < sizeof tail) {
            const ssize_t got = ::read(fd, tail + length, sizeof tail - length);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            length += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    size_t from = 0;
    // A tail cut from the middle starts at its first whole line.
    if (start > 0) {
        while (from < length && tail[from] != '\n')
            ++from;
        if (from < length)
            ++from;
    }
    // The tail goes straight to the descriptor, so the writer's buffered heading must reach the
    // file first.
    out.Flush();
    WriteAll(reportFd, tail + from, length - from);
    // Ends the report with a newline even when the log does not.
    if (length > from && tail[length - 1] != '\n')
        WriteAll(reportFd, "\n", 1);
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Leaves the report's exception text in a static buffer: terminate may run
// because memory ran out, so nothing is allocated for it beyond what the
// runtime's own type name lookup needs.
char g_exceptionDetail[512];

// Returns null when no exception is being handled. Rethrowing inside try lets a std::exception add
// its what() text; any other type is named by its type only. The text is cut to 511 bytes.
const char* DescribeCurrentException()
{
    std::exception_ptr current = std::current_exception();
    if (!current)
        return nullptr;
    const std::type_info* type = abi::__cxa_current_exception_type();
    const char* typeName = type ? type->name() : "unknown type";
    int status = -1;
    // The demangled name is malloc'ed, so it is freed below; on any failure the raw type name is
    // used.
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    std::string text = status == 0 && demangled ? demangled : typeName;
    std::free(demangled);
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        text += ": ";
        text += e.what();
    } catch (...) {
    }
    std::strncpy(g_exceptionDetail, text.c_str(), sizeof g_exceptionDetail - 1);
    g_exceptionDetail[sizeof g_exceptionDetail - 1] = '\0';
    return g_exceptionDetail;
}

} // namespace

namespace {

// What the handlers replaced, restored when the last reporter goes.
struct SavedHandlers
{
    // Indexed like kFatalSignals.
    struct sigaction handlers[kFatalSignalCount];
    stack_t altStack;
    bool altStackInstalled;
    std::terminate_handler terminate;
};

SavedHandlers g_saved;
// Handlers are installed when this goes from 0 to 1 and restored when it returns to 0; it is
// plain, not atomic, so it is touched only from the thread that builds and destroys reporters.
int g_liveReporters = 0;
void* g_altStack = nullptr;

void InstallHandlers()
{
    if (!g_altStack) {
        // Kept for the life of the process: a fault may still be in its
        // handler on it while a reporter is being destroyed elsewhere.
        void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        g_altStack = stack == MAP_FAILED ? nullptr : stack;
    }
    g_saved.altStackInstalled = false;
    // Without the mapping no alternate stack is set, and SA_ONSTACK handlers run on the thread's
    // ordinary stack.
    if (g_altStack) {
        stack_t stack = {};
        stack.ss_sp = g_altStack;
        stack.ss_size = kAltStackSize;
        // sigaltstack affects the calling thread only; its previous setting is saved for
        // RestoreHandlers.
        g_saved.altStackInstalled = sigaltstack(&stack, &g_saved.altStack) == 0;
    }

    struct sigaction action = {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Each fatal signal is blocked while the handler runs, so none of them is delivered into the
    // handler again.
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &g_saved.handlers[i]);

    // The previous terminate handler is kept for RestoreHandlers.
    g_saved.terminate = std::set_terminate(&MiniDmpSender::ReportTerminate);
}

void RestoreHandlers()
{
    std::set_terminate(g_saved.terminate);
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &g_saved.handlers[i], nullptr);
    if (g_saved.altStackInstalled) {
        stack_t old = g_saved.altStack;
        // A null stack in the saved setting means the thread had none, so it is disabled instead
        // of being set to a null stack.
        if (old.ss_sp == nullptr)
            old.ss_flags = SS_DISABLE;
        sigaltstack(&old, nullptr);
    }
}

} // namespace

MiniDmpSender::MiniDmpSender(const QString& database, const QString& application,
                             const QString& version, const QString& extra, uint32_t flags)
    : m_database(Utf8(database)), m_application(Utf8(application)), m_version(Utf8(version)),
      m_extra(extra), m_flags(flags)
{
    char program[4096];
    // readlink adds no terminator, so the length is used; on failure m_programFile stays empty.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0)
        m_programFile.assign(program, static_cast<size_t>(length));
    // The folder used until setLogFilePath moves it beside the log.
    m_reportFolder = QFile::encodeName(QDir::tempPath() + "/crashes").toStdString();

    // The first backtrace loads the unwinder; that must not happen inside a
    // signal handler.
    void* frames[2];
    backtrace(frames, 2);

    // The newest reporter is in charge; the handlers are installed once for
    // all of them.
    m_previous = g_active.load();
    g_active.store(this);
    // Later reporters share the handlers and the alternate stack of the thread that built the
    // first one.
    if (g_liveReporters++ == 0)
        InstallHandlers();
}

MiniDmpSender::~MiniDmpSender()
{
    // Out of the chain of live reporters; the next older one takes charge
    // when this one was in charge.
    if (g_active.load() == this) {
        g_active.store(m_previous);
    } else {
        // Unlinks from the middle: with A <- B <- C, destroying B makes C's m_previous A.
        for (MiniDmpSender* p = g_active.load(); p; p = p->m_previous) {
            if (p->m_previous == this) {
                p->m_previous = m_previous;
                break;
            }
        }
    }
    // Restored before the guard is freed, so no fault reaches this reporter after that point.
    if (--g_liveReporters == 0)
        RestoreHandlers();
    ReleaseGuard();
}

MiniDmpSender* MiniDmpSender::Active()
{
    return g_active.load();
}

void MiniDmpSender::setGuardByteBufferSize(int bytes)
{
    // Calling again replaces the reserve; a size of 0 or less leaves none.
    ReleaseGuard();
    if (bytes <= 0)
        return;
    // Populated at once: a reserve the kernel has not committed gives nothing
    // back when memory runs out.
    void* guard = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (guard == MAP_FAILED)
        return;
    m_guard = guard;
    m_guardSize = static_cast<size_t>(bytes);
}

void MiniDmpSender::ReleaseGuard()
{
    if (m_guard)
        munmap(m_guard, m_guardSize);
    m_guard = nullptr;
    m_guardSize = 0;
}

void MiniDmpSender::setDefaultUserDescription(const QString& text)
{
    m_userDescription = Utf8(text);
}

void MiniDmpSender::setLogFilePath(const QString& path)
{
    m_logFile = QFile::encodeName(path).toStdString();
    const QString folder = QFileInfo(path).absolutePath() + "/crashes";
    QDir().mkpath(folder);
    m_reportFolder = QFile::encodeName(folder).toStdString();
}

void MiniDmpSender::ReportAndEnd(const CrashFault& fault)
{
    const pid_t self = gettid();
    pid_t expected = 0;
    // The first thread to arrive writes the report. A second fault on that same thread while it
    // reports ends the process at once by that signal instead of reporting again.
    if (!g_reportingThread.compare_exchange_strong(expected, self)) {
        if (expected == self)
            EndProcess(fault.signal);
        // Another thread is writing its report and will end the process.
        for (;;)
            pause();
    }
    // With no reporter in charge nothing is written and the process just ends.
    if (MiniDmpSender* sender = g_active.load())
        sender->WriteReport(fault);
    EndProcess(fault.signal);
}

void MiniDmpSender::WriteReport(const CrashFault& fault)
{
    // Freed first, so its memory is available for opening the file and for backtrace.
    ReleaseGuard();

    char path[4096];
    const int fd = OpenReportFile(m_reportFolder, path, sizeof path);
    if (fd < 0) {
        // When no file can be made, only a line on standard error is left.
        CrashReportWriter err(STDERR_FILENO);
        err.Text(m_application.c_str())
            .Text(": fatal error; no crash report could be written in ")
            .Text(m_reportFolder.c_str())
            .Text("\n");
        return;
    }
    {
        // The inner scope ends this writer, flushing what is left in its buffer, before the
        // descriptor is closed.
        CrashReportWriter out(fd);
        out.Text("Crash report of ").Text(m_application.c_str()).Text("\n");
        out.Text("Program: ")
            .Text(m_programFile.c_str())
            .Text(" (process ")
            .Decimal(getpid())
            .Text(")\n");
        out.Text("Application: ")
            .Text(m_application.c_str())
            .Text(", database ")
            .Text(m_database.c_str())
            .Text("\n");
        out.Text("Version: ").Text(m_version.c_str()).Text("\n");
        out.Text("Flags: ").Hex(m_flags).Text("\n");
        out.Text("User description: ").Text(m_userDescription.c_str()).Text("\n");
        out.Text("Fault: ");
        if (fault.what)
            out.Text(fault.what);
        else
            out.Text("signal ")
                .Decimal(fault.signal)
                .Text(" (")
                .Text(SignalName(fault.signal))
                .Text(")");
        if (fault.detail)
            out.Text(" (").Text(fault.detail).Text(")");
        if (fault.sent)
            out.Text(" sent by process ").Decimal(fault.sender);
        else if (fault.hasAddress)
            out.Text(" at address ").Hex(reinterpret_cast<uintptr_t>(fault.address), 16);
        out.Text("\n");
        out.Text("Thread: ").Decimal(gettid());
        WriteThreadName(out);
        out.Text("\nStack:\n");
        // backtrace_symbols_fd writes straight to fd; without this flush the stack would come
        // before the header still in the buffer.
        out.Flush();
        void* frames[kMaxFrames];
        // At most 128 frames, the innermost being the handler's own.
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, fd);
        WriteLogTail(out, fd, m_logFile);
    }
    ::close(fd);

    CrashReportWriter err(STDERR_FILENO);
    err.Text(m_application.c_str())
        .Text(": fatal error; crash report written to ")
        .Text(path)
        .Text("\n");
}

void MiniDmpSender::ReportTerminate()
{
    // The reserve goes first: terminate may follow a failed allocation.
    if (MiniDmpSender* sender = g_active.load())
        sender->ReleaseGuard();
    CrashFault fault;
    fault.what = "uncaught exception";
    fault.detail = DescribeCurrentException();
    // std::terminate called with no exception in hand, so there is no type to name.
    if (!fault.detail)
        fault.what = "terminate called without an active exception";
    ReportAndEnd(fault);
}
