/*
 * Provides the thumbnail benchmark's measurement helpers, which are Linux-specific. A RunResult is
 * written as one RESULT line and read back, so a parent that runs a mode in a child process gets
 * the child's numbers from its standard output. Clock, resident-memory and processor-time readers
 * use steady_clock, /proc/self/statm and getrusage. RunChild spawns a program, collects its output
 * and reads the child's own resource use from wait4.
 */
#include "bench/thumbnails/Measure.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string FormatResult(const RunResult& r)
{
    // Fits the 14 fields; snprintf truncates rather than overflows. The field order must match
    // ParseResult's format.
    char line[640];
    std::snprintf(
        line, sizeof line,
        "RESULT pages=%d failed=%d seconds=%.6f wait=%.6f cpu=%.6f sys=%.6f maxrss_kb=%ld "
        "held=%lld pixels=%lld mapped=%lld rss_growth=%lld paint=%.6f paint_rgb32=%.6f "
        "release=%.6f\n",
        r.pages, r.failed, r.seconds, r.waitSeconds, r.cpuSeconds, r.sysSeconds, r.maxRssKb,
        r.heldBytes, r.heldPixels, r.mappedBytes, r.rssGrowth, r.paintSeconds,
        r.paintRgb32Seconds, r.releaseSeconds);
    return line;
}

bool ParseResult(const std::string& output, RunResult* r)
{
    // The line is searched for anywhere in the output, so earlier output lines are skipped.
    const auto at = output.find("RESULT ");
    if (at == std::string::npos)
        return false;
    const int n = std::sscanf(
        output.c_str() + at,
        "RESULT pages=%d failed=%d seconds=%lf wait=%lf cpu=%lf sys=%lf maxrss_kb=%ld "
        "held=%lld pixels=%lld mapped=%lld rss_growth=%lld paint=%lf paint_rgb32=%lf "
        "release=%lf",
        &r->pages, &r->failed, &r->seconds, &r->waitSeconds, &r->cpuSeconds, &r->sysSeconds,
        &r->maxRssKb, &r->heldBytes, &r->heldPixels, &r->mappedBytes, &r->rssGrowth,
        &r->paintSeconds, &r->paintRgb32Seconds, &r->releaseSeconds);
    // Any field missing or malformed gives fewer than 14 conversions and leaves ok false.
    r->ok = n == 14;
    return r->ok;
}

double Now()
{
    using namespace std::chrono;
    // Time since an arbitrary start; only differences mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long long CurrentRssBytes()
{
    long long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // statm's second field is resident pages: 25000 pages at 4096 bytes give 102400000 bytes.
        // If the file cannot be read, the result is 0.
        if (std::fscanf(f, "%lld %lld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SystemSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is already in kilobytes.
    return usage.ru_maxrss;
}

ChildRun RunChild(const std::vector<std::string>& argv, bool keepOutput)
{
    ChildRun run;
    int pipeFds[2];
    // The read end is close-on-exec so the child does not inherit it. The write end reaches the
    // child only through dup2, whose copy is not close-on-exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child's standard error is always discarded.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const double start = Now();
    pid_t pid = 0;
    // posix_spawnp searches PATH, so a bare name such as pdftoppm works.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read returns end-of-file once the child exits.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    ssize_t n;
    // The pipe is drained before waiting, so a child with much output is not stuck on a full pipe.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    // wait4 returns the child's own resource use, so peak memory and times exclude the parent.
    wait4(pid, &status, 0, &usage);
    // Wall time includes spawning and reading the output.
    run.seconds = Now() - start;
    run.maxRssKb = usage.ru_maxrss;
    run.sysSeconds = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    // A child killed by a signal, or exiting nonzero, counts as not ok.
    run.exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
