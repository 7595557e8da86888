/*
 * Tests the path helpers. SplitPath divides a path at its last separator of either slash kind.
 * CombinePath joins a folder and a name, following the root rules of Windows and POSIX paths.
 * IsExistingFile and IsExistingFolder probe a temporary folder holding files, folders, links and a
 * FIFO. A refused split writes neither output, and errors other than "not found" escape from the
 * file check but not from the folder check.
 */
#include "General/Util/PathUtil.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::TempDir;

namespace {

TEST(PathUtilTest, SplitPath)
{
    // A path ending in a separator fails. A NUL ends the path, so text after it is ignored, as
    // "/ab/x" followed by NUL and "/more" splits into "/ab" and "x".
    struct Case
    {
        QString path;
        bool split;
        QString folder;
        QString name;
    } cases[] = {
        {R"(D:\dir\x.pdf)", true, R"(D:\dir)", "x.pdf"},
        {"D:/dir/x.pdf", true, "D:/dir", "x.pdf"},
        {R"(D:\a/b\c)", true, R"(D:\a/b)", "c"},
        {R"(D:\a\b/c)", true, R"(D:\a\b)", "c"},
        {R"(D:\file.pdf)", true, "D:", "file.pdf"},
        {R"(\\server\share\x.pdf)", true, R"(\\server\share)", "x.pdf"},
        {"/home/u/x.pdf", true, "/home/u", "x.pdf"},
        {"/ab/x", true, "/ab", "x"},
        {QString("/ab/x") + QChar(0) + "/more", true, "/ab", "x"},
        {"x.pdf", false, {}, {}},
        {R"(D:\dir\)", false, {}, {}},
        {R"(a\x.pdf)", false, {}, {}},
        {R"(\file.pdf)", false, {}, {}},
        {"/x.pdf", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        // Preset values show that a refused split leaves both outputs untouched.
        QString folder = "old folder";
        QString name = "old name";
        EXPECT_EQ(SplitPath(c.path, folder, name), c.split) << c.path.toStdString();
        EXPECT_EQ(folder, c.split ? c.folder : "old folder") << c.path.toStdString();
        EXPECT_EQ(name, c.split ? c.name : "old name") << c.path.toStdString();
    }
}

// A name with its own root directory keeps the folder's drive but drops its path, so "\y" after
// D:\dir gives D:\y. A name with an absolute path or another drive replaces the folder entirely.
TEST(PathUtilTest, CombinePath)
{
    struct Case
    {
        QString folder;
        QString name;
        QString expected;
    } cases[] = {
        // Windows paths keep their grammar; a join inserts "/".
        {R"(D:\dir)", R"(E:\y)", R"(E:\y)"},
        {"", "x", "x"},
        {R"(D:\dir\)", "x", R"(D:\dir\x)"},
        {"D:", "x", "D:x"},
        {R"(D:\dir)", R"(\y)", R"(D:\y)"},
        {R"(D:\dir)", "/y", "D:/y"},
        {R"(D:\dir)", "x", R"(D:\dir/x)"},
        {R"(D:\)", "x", R"(D:\x)"},
        {R"(D:\Apps\Tool\)", "LangPack-*.*", R"(D:\Apps\Tool\LangPack-*.*)"},
        {R"(D:\dir)", "D:x", R"(D:\dir/x)"},
        {R"(D:\dir)", "E:x", "E:x"},
        {"C:", R"(D:\x)", R"(D:\x)"},
        {R"(\\server)", "x", R"(\\server/x)"},
        {R"(\\server\share)", "x", R"(\\server\share/x)"},
        {R"(\\server\share)", R"(\y)", R"(\\server\y)"},
        {R"(D:\dir)", R"(\\srv\s\x)", R"(\\srv\s\x)"},
        {R"(D:\dir)", R"(\\?\C:\x)", R"(\\?\C:\x)"},
        // POSIX paths: no root name, "/" as root directory.
        {"/home/u", "x.pdf", "/home/u/x.pdf"},
        {"/home/u/", "x.pdf", "/home/u/x.pdf"},
        {"/home/u", "/tmp/x.pdf", "/tmp/x.pdf"},
        {"/", "x", "/x"},
        {".", "x", "./x"},
        {"/home/u", "", "/home/u/"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinePath(c.folder, c.name), c.expected)
            << c.folder.toStdString() << " + " << c.name.toStdString();
}

// Each test gets its own TempDir, created and removed with the fixture.
class ExistenceTest : public ::testing::Test
{
protected:
    TempDir tmp;
};

TEST_F(ExistenceTest, FilesAndFolders)
{
    const QString file = tmp.write("file.pdf", "x");
    const QString folder = tmp.mkdir("folder");
    // A link counts as what it points at, and a dangling link counts as neither file nor folder.
    ASSERT_TRUE(QFile::link(file, tmp.file("file-link")));
    ASSERT_TRUE(QFile::link(folder, tmp.file("folder-link")));
    ASSERT_TRUE(QFile::link(tmp.file("gone"), tmp.file("dangling")));
    // mkfifo creates a named pipe with mode 0600, a node that is neither a regular file nor a
    // directory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("fifo")).constData(), 0600), 0);

    struct Case
    {
        QString path;
        bool file;
        bool folder;
    } cases[] = {
        {file, true, false},
        {folder, false, true},
        {folder + "/", false, true},
        {tmp.file("file-link"), true, false},
        {tmp.file("folder-link"), false, true},
        {tmp.file("dangling"), false, false},
        {tmp.file("missing"), false, false},
        {file + "/below", false, false},
        {file + QChar(0) + "/below", true, false},
        // Neither a regular file nor a folder: it exists and is no folder.
        {tmp.file("fifo"), true, false},
        {"", false, false},
    };
    // Both checks run on every path, so each case states both answers.
    for (const Case& c : cases) {
        EXPECT_EQ(IsExistingFile(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(IsExistingFolder(c.path), c.folder) << c.path.toStdString();
    }
}

TEST_F(ExistenceTest, FileSystemErrorsOtherThanNotFoundPropagate)
{
    // A link loop and an over-long name fail with errors other than "not
    // found", also for a privileged user.
    ASSERT_TRUE(QFile::link(tmp.file("loop-b"), tmp.file("loop-a")));
    ASSERT_TRUE(QFile::link(tmp.file("loop-a"), tmp.file("loop-b")));
    // The 300-character name is longer than the 255-byte name limit of common Linux file systems.
    const QString paths[] = {tmp.file("loop-a"), tmp.file(QString(300, u'n'))};
    for (const QString& path : paths) {
        EXPECT_THROW(IsExistingFile(path), std::filesystem::filesystem_error);
        // For the same errors, the folder check answers false instead of throwing.
        EXPECT_FALSE(IsExistingFolder(path));
    }
}

} // namespace
