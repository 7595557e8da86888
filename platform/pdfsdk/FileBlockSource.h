#pragma once

// Internal to this folder.

#include <qpdf/InputSource.hh>

#include <sys/types.h>

#include <string>
#include <vector>

namespace pdfsdk {

// A PDF file read for libqpdf through one block of its bytes held in memory.
//
// libqpdf's own file source asks the system for the position at almost every
// token and seeks back after it, each a system call. Here the position is a
// number of ours: the file is read only where a read leaves the block (one
// `pread` of a block), and reads of a block or more go straight to the
// caller. Positions and results are those of libqpdf's buffer source: a seek
// may pass the end (reads there give nothing), a seek before the start throws.
class FileBlockSource : public InputSource
{
public:
    static constexpr size_t kBlockSize = 16 * 1024;

    // Opens `path` (the file system's bytes); throws QPDFSystemError as
    // libqpdf's file source does when it cannot.
    explicit FileBlockSource(const std::string& path);
    ~FileBlockSource() override;
    FileBlockSource(const FileBlockSource&) = delete;
    FileBlockSource& operator=(const FileBlockSource&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    const std::string& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_pos; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_pos = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Loads the block that starts at `at`; false at the end of the file.
    bool Load(qpdf_offset_t at);
    // pread that retries when interrupted; throws on failure.
    size_t ReadAt(char* to, size_t length, qpdf_offset_t at);

    std::string m_name;
    int m_fd = -1;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_pos = 0;
    std::vector<char> m_block;
    qpdf_offset_t m_blockStart = 0;
    qpdf_offset_t m_blockLength = 0;
};

} // namespace pdfsdk
