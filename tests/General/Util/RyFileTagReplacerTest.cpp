/*
 * Tests RyFileTagReplacer, which loads a file into m_content and then replaces each occurrence of
 * a tag in it. Load reads in 4096-byte blocks. Text mode turns CR LF into LF and stops at Ctrl-Z.
 * A NUL drops the rest of its block, and a UTF-8 character cut by a block's end is kept whole.
 * ReplaceTag matches case-sensitively, left to right and without overlap, and a null or empty
 * value deletes the tag.
 */
#include "General/Util/RyFileTagReplacer.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using testsupport::TempDir;

namespace {

QByteArray Repeat(char c, int n)
{
    return QByteArray(n, c);
}

class TagReaderTest : public ::testing::Test
{
protected:
    TempDir tmp;
    RyFileTagReplacer reader;
};

TEST_F(TagReaderTest, LoadsInTextAndUntranslatedMode)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool textMode;
        QString expected;
    } cases[] = {
        {"empty", "", true, ""},
        {"crlf text", "a\r\nb\r\n", true, "a\nb\n"},
        {"crlf raw", "a\r\nb\r\n", false, "a\r\nb\r\n"},
        {"lone cr", "a\rb\r", true, "a\rb\r"},
        {"cr cr lf", "a\r\r\nb", true, "a\r\nb"},
        {"ctrl-z ends text", "ab\x1A\r\ncd", true, "ab"},
        {"ctrl-z raw",
         "ab\x1A"
         "cd",
         false,
         "ab\x1A"
         "cd"},
        {"utf-8", "gr\xC3\xBC\xC3\x9F", true, QString::fromUtf8("gr\xC3\xBC\xC3\x9F")},
        {"two blocks", Repeat('a', 4096) + "b", false, QString(Repeat('a', 4096) + "b")},
        // A NUL drops the rest of its block only.
        {"nul", "abc" + QByteArray(1, '\0') + Repeat('x', 4092) + "tail", false, "abctail"},
        // Text-mode blocks hold 4096 bytes after translation: 2048 line ends,
        // the NUL and 2047 dropped bytes, then the next block.
        {"nul after translation",
         QByteArray("\r\n").repeated(2048) + QByteArray(1, '\0') + Repeat('y', 3000) +
             Repeat('z', 10),
         true, QString(Repeat('\n', 2048) + Repeat('y', 953) + Repeat('z', 10))},
        // A character that a block's end cuts in two is read whole.
        {"character across blocks", Repeat('a', 4095) + "\xC3\xA9z", false,
         QString::fromUtf8(Repeat('a', 4095) + "\xC3\xA9z")},
        // 2047 line ends and 2048 letters fill 4095 bytes after translation.
        {"character across text blocks",
         QByteArray("\r\n").repeated(2047) + Repeat('a', 2048) + "\xE2\x82\xAC", true,
         QString::fromUtf8(Repeat('\n', 2047) + Repeat('a', 2048) + "\xE2\x82\xAC")},
    };
    // In "cr cr lf" only the last CR LF pair becomes LF, so the first CR stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "previous" preset shows that a successful load replaces the content rather than
        // appending to it.
        reader.m_content = "previous";
        EXPECT_TRUE(reader.Load(tmp.write("file.txt", c.bytes), c.textMode));
        EXPECT_EQ(reader.m_content, c.expected);
    }
}

TEST_F(TagReaderTest, UnopenableFileKeepsContent)
{
    // A missing file, a folder and an empty path cannot be opened, so Load returns false before
    // touching the content.
    const QString paths[] = {tmp.file("missing.txt"), tmp.mkdir("folder"), ""};
    for (const QString& path : paths) {
        reader.m_content = "previous";
        EXPECT_FALSE(reader.Load(path, true)) << path.toStdString();
        EXPECT_EQ(reader.m_content, "previous");
    }
}

TEST_F(TagReaderTest, ReadErrorGivesFalseWithTextReadBefore)
{
    // Reading this process's memory at offset 0 fails with EIO.
    const QString failing = "/proc/self/mem";
    if (!QFile::exists(failing))
        GTEST_SKIP() << "no " << failing.toStdString();
    reader.m_content = "previous";
    EXPECT_FALSE(reader.Load(failing, false));
    // A read error still replaces the old content, here with the nothing that was read.
    EXPECT_EQ(reader.m_content, "");
}

// Inserted text is not searched again: "aaa" with tag "aa" becomes "ba", and a value holding the
// tag stays as written.
TEST_F(TagReaderTest, ReplaceTag)
{
    struct Case
    {
        QString content;
        QString tag;
        std::optional<QString> value; // nothing: a null value
        QString expected;
    } cases[] = {
        {"x<T>y<T>z<T>", "<T>", "1", "x1y1z1"},
        {"x<T>y<T>z<T>", "<T>", std::nullopt, "xyz"},
        {"x<T>y", "<T>", "", "xy"},
        {"<T>-<T>", "<T>", "[<T>]", "[<T>]-[<T>]"},
        {"aaa", "aa", "b", "ba"},
        {"aaaa", "aa", "b", "bb"},
        {"<t>", "<T>", "v", "<t>"},
        {"abc", "x", "y", "abc"},
        {"", "<T>", "v", ""},
        {"<!-Fonts->/x", "<!-Fonts->", "/usr/share/fonts", "/usr/share/fonts/x"},
        {"abc", "", "v", "abc"},
    };
    for (const Case& c : cases) {
        reader.m_content = c.content;
        // An empty optional passes nullptr, which takes the null-value path.
        if (c.value)
            reader.ReplaceTag(c.tag, *c.value);
        else
            reader.ReplaceTag(c.tag, nullptr);
        EXPECT_EQ(reader.m_content, c.expected) << c.content.toStdString();
    }
}

TEST_F(TagReaderTest, LoadThenReplace)
{
    // The CR LF is translated during the load, before the tag is replaced.
    ASSERT_TRUE(reader.Load(tmp.write("add-to-xpdfrc", "font <!-Fonts->/a.ttf\r\n"), true));
    reader.ReplaceTag(u"<!-Fonts->", u"/srv/fonts");
    EXPECT_EQ(reader.m_content, "font /srv/fonts/a.ttf\n");
}

} // namespace
