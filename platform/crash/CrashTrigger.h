#pragma once

// The one handler of fatal runtime errors: it hands the failure to the crash
// reporter in charge (MiniDmpSender) as a fault the process does not handle,
// and never returns. Without a reporter the process ends by SIGABRT.
[[noreturn]] void CrashTrigger();

// Installs CrashTrigger for every kind of fatal runtime error: std::terminate
// (an uncaught exception), a pure virtual call, a failed allocation through
// operator new (the new handler), and SIGABRT (abort and failed checks of
// the C library). Called once at start-up on the user-interface thread.
void InstallCrashTrigger();

// The runtime's hooks that the C library here does not have; each does
// nothing, and says why.
void SetInvalidParameterHandler();
void SetNewModeForMalloc();
void ClearAbortBehaviour();
