#include "platform/crash/CrashTrigger.h"

#include "platform/crash/MiniDmpSender.h"

#include <atomic>
#include <csignal>
#include <exception>
#include <new>

namespace {

// Which kind of failure reached CrashTrigger, for the report; the handlers
// themselves pass nothing on.
enum class FailureKind
{
    Unknown,
    Terminate,
    PureVirtualCall,
    FailedAllocation,
    Abort,
};

std::atomic<FailureKind> g_failure{FailureKind::Unknown};

[[noreturn]] void Trigger(FailureKind kind)
{
    g_failure.store(kind);
    CrashTrigger();
}

void OnTerminate()
{
    Trigger(FailureKind::Terminate);
}

void OnNewFailure()
{
    Trigger(FailureKind::FailedAllocation);
}

void OnAbortSignal(int)
{
    Trigger(FailureKind::Abort);
}

} // namespace

// The runtime calls this for a pure virtual call; defining it here replaces
// the C++ runtime's own, which would only print a line and call terminate.
extern "C" void __cxa_pure_virtual()
{
    Trigger(FailureKind::PureVirtualCall);
}

void CrashTrigger()
{
    const FailureKind kind = g_failure.load();
    if (kind == FailureKind::Terminate)
        MiniDmpSender::ReportTerminate();

    CrashFault fault;
    switch (kind) {
    case FailureKind::PureVirtualCall:
        fault.what = "pure virtual call";
        break;
    case FailureKind::FailedAllocation:
        fault.what = "failed allocation";
        break;
    case FailureKind::Abort:
        fault.signal = SIGABRT;
        fault.what = "abort";
        break;
    default:
        fault.what = "fatal runtime error";
        break;
    }
    MiniDmpSender::ReportAndEnd(fault);
}

void SetInvalidParameterHandler()
{
    // The C library has no invalid-parameter hook: its checked functions
    // abort, which reaches the SIGABRT handler.
}

void SetNewModeForMalloc()
{
    // malloc has no new mode here: a failed malloc returns null to its caller
    // and only operator new calls the new handler.
}

void ClearAbortBehaviour()
{
    // abort here writes no message and makes no fault report of its own: it
    // raises SIGABRT straight away.
}

void InstallCrashTrigger()
{
    std::set_terminate(&OnTerminate);
    SetInvalidParameterHandler();
    std::set_new_handler(&OnNewFailure);
    SetNewModeForMalloc();
    // On the alternate stack, as the reporter's own handlers: abort may come
    // from a thread short of stack.
    struct sigaction action = {};
    action.sa_handler = &OnAbortSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
    ClearAbortBehaviour();
}
