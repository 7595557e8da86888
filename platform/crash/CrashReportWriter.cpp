/*
 * Formats text and decimal or hexadecimal numbers one character at a time through Put. Put either
 * appends to caller-supplied memory, kept NUL-terminated, or fills the 512-byte m_buffer and hands
 * it to WriteAll when it is full. Flush empties the buffer to the descriptor and does nothing in
 * memory mode. The destructor calls Flush, so output reaches the file without an explicit call.
 * Every formatter returns the writer, so calls can be chained.
 */
#include "platform/crash/CrashReportWriter.h"

#include <cerrno>
#include <unistd.h>

// A short write advances data and shrinks length, then loops for the rest; any error other than
// EINTR returns with the remainder unwritten.
void WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void CrashReportWriter::Put(char c)
{
    if (m_memory) {
        // One byte is kept for the terminator: with a size of 4 at most 3 characters are stored,
        // and any later ones are dropped.
        if (m_memoryUsed + 1 < m_memorySize) {
            m_memory[m_memoryUsed++] = c;
            m_memory[m_memoryUsed] = '\0';
        }
        return;
    }
    // The buffer is flushed before storing, so m_used never exceeds the 512 bytes of m_buffer.
    if (m_used == sizeof m_buffer)
        Flush();
    m_buffer[m_used++] = c;
}

void CrashReportWriter::Flush()
{
    if (m_memory)
        return;
    WriteAll(m_fd, m_buffer, m_used);
    m_used = 0;
}

CrashReportWriter& CrashReportWriter::Text(const char* text)
{
    if (text)
        while (*text)
            Put(*text++);
    return *this;
}

CrashReportWriter& CrashReportWriter::Text(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        Put(text[i]);
    return *this;
}

CrashReportWriter& CrashReportWriter::Padded(uint64_t value, int width)
{
    char digits[24];
    int count = 0;
    // Digits come out least significant first and are written back in reverse; do-while gives 0
    // its one digit. Padded(7, 2) writes "07".
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i)
        Put('0');
    while (count > 0)
        Put(digits[--count]);
    return *this;
}

CrashReportWriter& CrashReportWriter::Decimal(int64_t value)
{
    if (value < 0) {
        Put('-');
        // Negating in unsigned arithmetic also covers the smallest value.
        return Padded(0 - static_cast<uint64_t>(value), 1);
    }
    return Padded(static_cast<uint64_t>(value), 1);
}

CrashReportWriter& CrashReportWriter::Hex(uint64_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    char out[16];
    int count = 0;
    // Four bits per step, so at most 16 digits for a uint64_t; Hex(0x1f, 4) writes "0x001f".
    do {
        out[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    Put('0');
    Put('x');
    for (int i = count; i < digits; ++i)
        Put('0');
    while (count > 0)
        Put(out[--count]);
    return *this;
}
