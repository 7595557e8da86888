#pragma once

#include <QString>

// The application log over spdlog: one file, appended to, at the information
// level, every line flushed at once so that a crash report's copy of the log
// is complete. Lines read
//   2026-12-16 11:05:49.123 [main thread] info: Starting Folvane version 1.0.0.0
// with the writing thread's name in brackets ("thread <id>" for a thread
// without one). Every part of the program logs through spdlog's default
// logger, so the worker thread's error lines land in the same file.

// The log library's globals: built among the program's global objects so
// that they outlive the application object.
struct LogLibraryGlobals
{
    LogLibraryGlobals();
};

// Starts the log for the calling thread, named `mainThreadName`; `argv0` is
// the program path, the only argument the log library is given.
void StartLog(const QString& argv0, const char* mainThreadName);

// Names the calling thread in the lines it logs.
void SetLogThreadName(const char* name);

// Makes `path` the log's file, appended to at the information level. When it
// cannot be opened the reason goes to stderr, the log keeps its previous
// target and the answer is false.
bool AddLogFile(const QString& path);
