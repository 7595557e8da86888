/*
 * Implements libqpdf's input source over a file descriptor, keeping its own position and one
 * cached block of up to 16 KiB. read serves bytes from the block, and when the position leaves the
 * block it refills it with one pread at that position. Requests of a block or more go directly
 * into the caller's buffer. seek, tell, rewind and unreadCh only move the position, and
 * findAndSkipNextEOL scans the block for line ends. The file size is taken once, at open.
 */
#include "platform/pdfsdk/FileBlockSource.h"

#include <qpdf/QPDFSystemError.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pdfsdk {

FileBlockSource::FileBlockSource(const std::string& path) : m_name(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw QPDFSystemError("open " + path, errno);
    struct stat st
    {};
    if (::fstat(m_fd, &st) != 0) {
        // The descriptor is closed here because the destructor does not run when the constructor
        // throws; errno is saved first, since close may change it.
        const int err = errno;
        ::close(m_fd);
        throw QPDFSystemError("fstat " + path, err);
    }
    m_size = st.st_size;
    m_block.resize(kBlockSize);
}

FileBlockSource::~FileBlockSource()
{
    ::close(m_fd);
}

size_t FileBlockSource::ReadAt(char* to, size_t length, qpdf_offset_t at)
{
    for (;;) {
        const ssize_t n = ::pread(m_fd, to, length, static_cast<off_t>(at));
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            throw QPDFSystemError("read " + m_name, errno);
    }
}

bool FileBlockSource::Load(qpdf_offset_t at)
{
    m_blockStart = at;
    m_blockLength = static_cast<qpdf_offset_t>(ReadAt(m_block.data(), m_block.size(), at));
    // A pread at or past the end returns 0, which leaves the block empty and returns false.
    return m_blockLength > 0;
}

void FileBlockSource::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t to = offset;
    if (whence == SEEK_CUR)
        to = m_pos + offset;
    else if (whence == SEEK_END)
        to = m_size + offset;
    else if (whence != SEEK_SET)
        throw std::logic_error(m_name + ": invalid seek");
    if (to < 0)
        throw std::runtime_error(m_name + ": seek before the beginning of the file");
    m_pos = to;
}

void FileBlockSource::unreadCh(char)
{
    if (m_pos > 0)
        --m_pos;
}

size_t FileBlockSource::read(char* buffer, size_t length)
{
    last_offset = m_pos;
    size_t done = 0;
    while (done < length) {
        const qpdf_offset_t blockEnd = m_blockStart + m_blockLength;
        if (m_pos >= m_blockStart && m_pos < blockEnd) {
            const size_t n = std::min(length - done, static_cast<size_t>(blockEnd - m_pos));
            std::memcpy(buffer + done, m_block.data() + (m_pos - m_blockStart), n);
            done += n;
            m_pos += static_cast<qpdf_offset_t>(n);
            continue;
        }
        size_t n = 0;
        if (length - done >= kBlockSize) {
            // Stream data and the like: no copy through the block.
            n = ReadAt(buffer + done, length - done, m_pos);
            done += n;
            m_pos += static_cast<qpdf_offset_t>(n);
        } else if (Load(m_pos)) {
            // The loop goes round again and copies from the freshly loaded block.
            n = static_cast<size_t>(m_blockLength);
        }
        if (n == 0)
            break;
    }
    if (done == 0 && length > 0)
        last_offset = std::min(m_pos, m_size); // what was read ends at the end

    return done;
}

qpdf_offset_t FileBlockSource::findAndSkipNextEOL()
{
    auto isEol = [](char c) { return c == '\r' || c == '\n'; };
    // 1. The next end-of-line character from here on.
    qpdf_offset_t eol = -1;
    for (;;) {
        const qpdf_offset_t blockEnd = m_blockStart + m_blockLength;
        if (!(m_pos >= m_blockStart && m_pos < blockEnd) && !Load(m_pos)) {
            m_pos = std::min(m_pos, m_size);
            last_offset = m_pos;
            return m_pos;
        }
        const char* begin = m_block.data() + (m_pos - m_blockStart);
        const char* end = m_block.data() + m_blockLength;
        const char* found = std::find_if(begin, end, isEol);
        // Advances to the line end, or to the end of the block, in which case the next pass loads
        // the following block.
        m_pos += found - begin;
        if (found != end) {
            eol = m_pos;
            break;
        }
    }
    // 2. Past it and every end-of-line character that follows.
    ++m_pos;
    char c = 0;
    // Tracing "ab\r\nc" from position 0: the line end is found at 2, and the loop steps over the
    // newline and then back from c. That leaves the position at 4 and returns 2.
    while (read(&c, 1) == 1) {
        if (!isEol(c)) {
            --m_pos;
            break;
        }
    }
    return eol;
}

} // namespace pdfsdk
