#include "General/Util/RyFileTagReplacer.h"

#include "General/Util/TextConversions.h"
#include "platform/os/OsCodePage.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBlockSize = 4096;
constexpr int kCtrlZ = 0x1A;

// Delivers the file as the C runtime's fread does in text or binary mode: a
// read fills the whole request unless the text ends or the file fails.
class BlockReader
{
public:
    BlockReader(FILE* file, bool textMode) : m_file(file), m_textMode(textMode) {}

    // Number of bytes stored; 0 once the text has ended or the file failed.
    size_t Read(char* out, size_t size)
    {
        if (m_done)
            return 0;
        const size_t n = m_textMode ? ReadText(out, size) : std::fread(out, 1, size, m_file);
        if (n < size)
            m_done = true;
        return n;
    }

    // Whether the text ended normally rather than by a read error.
    bool ReachedEnd() const { return m_ctrlZ || !std::ferror(m_file); }

private:
    size_t ReadText(char* out, size_t size)
    {
        size_t n = 0;
        while (n < size) {
            int c = std::getc(m_file);
            if (c == EOF)
                break;
            if (c == kCtrlZ) {
                m_ctrlZ = true;
                m_done = true;
                break;
            }
            if (c == '\r') {
                const int next = std::getc(m_file);
                if (next == '\n')
                    c = '\n';
                else if (next != EOF)
                    std::ungetc(next, m_file);
            }
            out[n++] = static_cast<char>(c);
        }
        return n;
    }

    FILE* m_file;
    bool m_textMode;
    bool m_ctrlZ = false;
    bool m_done = false;
};

} // namespace

bool RyFileTagReplacer::Load(const QString& path, bool textMode)
{
    // 1. Open; a folder opens for reading here, but is no file to read.
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!file)
        return false;
    struct stat st
    {};
    if (::fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return false;
    }

    // 2. Collect the converted blocks.
    m_readBuffer.clear();
    BlockReader reader(file, textMode);
    char block[kBlockSize];
    // The leading bytes of a character that the previous block's end cut
    // off; converting them apart would turn the character into U+FFFD.
    QByteArray carried;
    for (;;) {
        // 3. Read a block.
        const size_t n = reader.Read(block, sizeof block);
        if (n == 0) {
            if (!carried.isEmpty())
                m_readBuffer += AcpToWide(carried);
            const bool reachedEnd = reader.ReachedEnd();
            std::fclose(file);
            m_content = m_readBuffer;
            return reachedEnd;
        }
        // A NUL drops the rest of its block.
        const char* nul = static_cast<const char*>(std::memchr(block, '\0', n));
        const size_t used = nul ? static_cast<size_t>(nul - block) : n;
        QByteArray bytes = carried + QByteArray(block, static_cast<qsizetype>(used));
        carried.clear();
        if (!nul) {
            const qsizetype tail = OsCodePage::IncompleteTailLength(bytes);
            carried = bytes.right(tail);
            bytes.chop(tail);
        }
        m_readBuffer += AcpToWide(bytes);
    }
}

void RyFileTagReplacer::ReplaceTag(QStringView tag, QStringView value)
{
    // An empty tag would be found again right after every insertion.
    if (tag.isEmpty())
        return;
    const QString replacement = value.toString();
    qsizetype start = 0;
    for (;;) {
        const qsizetype pos = m_content.indexOf(tag, start);
        if (pos < 0)
            return;
        m_content.replace(pos, tag.size(), replacement);
        start = pos + replacement.size();
    }
}
