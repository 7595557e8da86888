// The file a save writes first: where it is made, what replacing the output
// keeps, and that nothing of it is left behind.
#include "tests/support/TempDir.h"

#include "app/save/TempOutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// Lists every entry of the folder, hidden and system ones included, sorted by name, so a leftover
// temporary file beside the output would show up.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Keeps only the permission bits, since 07777 masks off the file-type bits; if stat fails, st
// stays zeroed and the result is 0.
mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(TempOutputFileTest, ReplacesTheOutputOnlyOnCommit)
{
    // The "longest name" case is 250 characters plus ".pdf", 254 in all, near the usual 255-byte
    // limit for one name, and Create is still expected to succeed.
    struct Case
    {
        const char* name;
        QString outputName;
        std::optional<QByteArray> old; // none: no output yet
        bool commit;
    } cases[] = {
        {"new output", "out.pdf", std::nullopt, true},
        {"replaced output", "out.pdf", QByteArray("old"), true},
        {"discarded", "out.pdf", QByteArray("old"), false},
        {"longest name", QString(250, 'n') + ".pdf", QByteArray("old"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString out = dir.file(c.outputName);
        if (c.old)
            dir.write(c.outputName, *c.old);
        {
            TempOutputFile file(out);
            ASSERT_TRUE(file.Create());
            // The temporary file is made empty in the output's own folder, and the old output
            // keeps its content until Commit.
            EXPECT_EQ(QFileInfo(file.Path()).absolutePath(), dir.path());
            EXPECT_EQ(QFileInfo(file.Path()).size(), 0);
            EXPECT_EQ(dir.read(c.outputName), c.old.value_or(QByteArray()));
            QFile f(file.Path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("new");
            f.close();
            if (c.commit) {
                EXPECT_TRUE(file.Commit());
                // Once committed, Path is empty because the temporary file has become the output.
                EXPECT_TRUE(file.Path().isEmpty());
            }
        } // an uncommitted file goes with the object
        // Only the "discarded" case skips Commit, and it has old content, so *c.old is set there;
        // the single-entry check shows no temporary file is left either way.
        EXPECT_EQ(dir.read(c.outputName), c.commit ? QByteArray("new") : *c.old);
        EXPECT_EQ(Entries(dir.path()), QStringList{c.outputName});
    }
}

TEST(TempOutputFileTest, KeepsWhatTheReplacedOutputWas)
{
    TempDir dir;
    // Permissions of the replaced file.
    const QString out = dir.write("out.pdf", "old");
    // The mode is set to 0640 so the check after Commit shows it was carried over to the new file.
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0640), 0);
    {
        TempOutputFile file(out);
        ASSERT_TRUE(file.Create());
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ModeOf(out), mode_t(0640));

    // A link as output stays a link; the file it leads to is replaced.
    const QString real = dir.write("sub/real.pdf", "old");
    const QString link = dir.file("link.pdf");
    ASSERT_TRUE(QFile::link(real, link));
    {
        TempOutputFile file(link);
        ASSERT_TRUE(file.Create());
        // For a link, the temporary file goes beside the file the link leads to, in sub, not
        // beside the link.
        EXPECT_EQ(QFileInfo(file.Path()).absolutePath(), dir.file("sub"));
        QFile f(file.Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
        f.close();
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read("sub/real.pdf"), QByteArray("new"));
}

TEST(TempOutputFileTest, CannotBeMadeWhereTheFolderCannotBeWritten)
{
    TempDir dir;
    const QString locked = dir.mkdir("locked");
    // 0500 leaves the folder readable and enterable but not writable.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    // One folder is missing and the other is locked; in both, Create fails, Path stays empty and
    // Commit fails.
    for (const QString& out : {dir.file("missing/out.pdf"), locked + "/out.pdf"}) {
        SCOPED_TRACE(out.toStdString());
        if (out.startsWith(locked) && ::geteuid() == 0)
            continue; // root writes anywhere
        TempOutputFile file(out);
        EXPECT_FALSE(file.Create());
        EXPECT_TRUE(file.Path().isEmpty());
        EXPECT_FALSE(file.Commit());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}
