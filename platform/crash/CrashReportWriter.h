#pragma once

#include <cstddef>
#include <cstdint>

// Writes text to a file descriptor with write(2) only, through a small
// buffer on the caller's stack: usable inside a signal handler, where
// stdio, malloc and locale-aware formatting are not.
class CrashReportWriter
{
public:
    explicit CrashReportWriter(int fd) : m_fd(fd) {}
    // Into `memory` instead, cut to fit and always NUL-terminated.
    CrashReportWriter(char* memory, size_t size) : m_memory(memory), m_memorySize(size)
    {
        if (size > 0)
            memory[0] = '\0';
    }
    ~CrashReportWriter() { Flush(); }
    CrashReportWriter(const CrashReportWriter&) = delete;
    CrashReportWriter& operator=(const CrashReportWriter&) = delete;

    CrashReportWriter& Text(const char* text);
    CrashReportWriter& Text(const char* text, size_t length);
    CrashReportWriter& Decimal(int64_t value);
    // "0x" followed by `digits` hexadecimal digits (more when needed).
    CrashReportWriter& Hex(uint64_t value, int digits = 8);
    // Decimal with at least `width` digits, zero-padded.
    CrashReportWriter& Padded(uint64_t value, int width);
    void Flush();

private:
    void Put(char c);

    int m_fd = -1;
    char* m_memory = nullptr;
    size_t m_memorySize = 0;
    size_t m_memoryUsed = 0;
    char m_buffer[512];
    size_t m_used = 0;
};

// Writes all of `length` bytes, retrying after EINTR and short writes.
void WriteAll(int fd, const char* data, size_t length);
