// The block source against libqpdf's own buffer source over the same bytes:
// every position, read and line search must come out the same, across block
// edges and at the ends of the file.

#include "platform/pdfsdk/FileBlockSource.h"

#include "platform/pdfsdk/QpdfSupport.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFSystemError.hh>

#include <gtest/gtest.h>

#include <random>

using namespace pdfsdk;
using namespace testsupport;

namespace {

constexpr qpdf_offset_t kBlock = FileBlockSource::kBlockSize;

// Lines of every ending, and runs of them, over more than three blocks.
std::string Content()
{
    std::string s;
    const char* endings[] = {"\n", "\r\n", "\r", "\n\n\r", ""};
    for (int i = 0; s.size() < 3 * kBlock + 777; ++i)
        s += "line " + std::to_string(i) + std::string(i % 97, 'x') + endings[i % 5];
    return s;
}

struct Pair
{
    explicit Pair(const QString& path, const std::string& bytes)
        : file(NativePath(path)), memory("memory", bytes)
    {}
    FileBlockSource file;
    BufferInputSource memory;
};

void ExpectSameRead(Pair& p, size_t length, const std::string& where)
{
    std::string a(length, '\0');
    std::string b(length, '\0');
    const size_t na = p.file.read(a.data(), length);
    const size_t nb = p.memory.read(b.data(), length);
    ASSERT_EQ(na, nb) << where;
    EXPECT_EQ(a.substr(0, na), b.substr(0, nb)) << where;
    EXPECT_EQ(p.file.tell(), p.memory.tell()) << where;
    EXPECT_EQ(p.file.getLastOffset(), p.memory.getLastOffset()) << where;
}

TEST(FileBlockSourceTest, ReadsAsTheBufferSourceDoes)
{
    TempDir dir;
    const std::string bytes = Content();
    const QString path = dir.write("f.pdf", QByteArray::fromStdString(bytes));
    const qpdf_offset_t size = static_cast<qpdf_offset_t>(bytes.size());

    struct Case
    {
        qpdf_offset_t at;
        int whence;
        size_t length;
    } cases[] = {
        {0, SEEK_SET, 1},
        {0, SEEK_SET, 0},
        {kBlock - 3, SEEK_SET, 10},    // across a block edge
        {kBlock - 1, SEEK_SET, 1},     // the last byte of a block
        {kBlock, SEEK_SET, 1},         // the first of the next
        {5, SEEK_SET, 2 * kBlock + 9}, // straight to the caller
        {-10, SEEK_END, 100},          // runs into the end
        {0, SEEK_END, 1},              // at the end
        {50, SEEK_END, 1},             // past the end
        {-20, SEEK_CUR, 5},
        {size - 1, SEEK_SET, 1},
    };
    Pair p(path, bytes);
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.at) + "/" + std::to_string(c.whence) + "/" +
                                  std::to_string(c.length);
        p.file.seek(c.at, c.whence);
        p.memory.seek(c.at, c.whence);
        EXPECT_EQ(p.file.tell(), p.memory.tell()) << where;
        ExpectSameRead(p, c.length, where);
        // Reading on from there.
        ExpectSameRead(p, 7, where + " then");
    }

    // Random walks of the tokenizer's kind: short reads, a step back, seeks.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const std::string where = "step " + std::to_string(i);
        switch (random() % 4) {
        case 0: {
            const qpdf_offset_t at = random() % (size + 40);
            p.file.seek(at, SEEK_SET);
            p.memory.seek(at, SEEK_SET);
            break;
        }
        case 1:
            p.file.unreadCh('x');
            p.memory.unreadCh('x');
            break;
        default:
            break;
        }
        ExpectSameRead(p, 1 + random() % 300, where);
    }

    EXPECT_THROW(p.file.seek(-1, SEEK_SET), std::exception);
    p.file.rewind();
    EXPECT_EQ(p.file.tell(), 0);
}

TEST(FileBlockSourceTest, FindsTheNextLineAsTheBufferSourceDoes)
{
    TempDir dir;
    const std::string bytes = Content() + "no ending at the end";
    const QString path = dir.write("f.pdf", QByteArray::fromStdString(bytes));
    Pair p(path, bytes);
    // From every position near the block edges and at both ends.
    std::vector<qpdf_offset_t> starts{0, 1, static_cast<qpdf_offset_t>(bytes.size()) - 3,
                                      static_cast<qpdf_offset_t>(bytes.size()),
                                      static_cast<qpdf_offset_t>(bytes.size()) + 9};
    for (qpdf_offset_t edge : {kBlock, 2 * kBlock, 3 * kBlock})
        for (qpdf_offset_t d = -120; d <= 120; ++d)
            starts.push_back(edge + d);
    for (qpdf_offset_t at : starts) {
        p.file.seek(at, SEEK_SET);
        p.memory.seek(at, SEEK_SET);
        EXPECT_EQ(p.file.findAndSkipNextEOL(), p.memory.findAndSkipNextEOL()) << at;
        EXPECT_EQ(p.file.tell(), p.memory.tell()) << at;
        ExpectSameRead(p, 3, "after " + std::to_string(at));
    }
}

TEST(FileBlockSourceTest, MissingFileFailsAsLibqpdfDoes)
{
    TempDir dir;
    try {
        FileBlockSource source(NativePath(dir.file("missing.pdf")));
        FAIL() << "opened a missing file";
    } catch (const QPDFSystemError& e) {
        EXPECT_EQ(e.getErrno(), ENOENT);
    }
}

} // namespace
