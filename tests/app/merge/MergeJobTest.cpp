/*
 * Checks the plain building blocks of a merge job. It covers the defaults of a new job and of a
 * page entry, and which paths MakeMergeSource marks valid. It also covers how a failing existence
 * query is reported as a filesystem_error, and how AddPageEntries appends a half-open page range
 * from a source. A source's path, password and validity are copied into each entry it produces.
 */
#include "app/merge/MergeJob.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

TEST(MergeJobTest, NewJobHasNoEntriesAndNoProtection)
{
    const MergeJob job = MakeMergeJob("/out/merged.pdf");
    EXPECT_EQ(job.outputPath, "/out/merged.pdf");
    EXPECT_TRUE(job.entries.empty());
    EXPECT_FALSE(job.protect);
    EXPECT_TRUE(job.ownerPassword.isEmpty());
    EXPECT_TRUE(job.userPassword.isEmpty());
    EXPECT_FALSE(job.restrictPrinting || job.restrictAnnotation || job.restrictFillingForms ||
                 job.restrictCopying);

    const MergePageEntry entry;
    // An entry built without a source counts as valid, with empty path and password.
    EXPECT_TRUE(entry.valid);
    EXPECT_TRUE(entry.sourcePath.isEmpty() && entry.sourcePassword.isEmpty());
}

TEST(MergeJobTest, SourceIsValidOnlyForAnExistingRegularFile)
{
    TempDir dir;
    const QString file = dir.write("a.pdf", "x");
    const QString folder = dir.mkdir("folder");
    // A link to a regular file counts as valid, so the check follows links.
    ASSERT_EQ(symlink(file.toLocal8Bit().constData(), dir.file("link").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(symlink(dir.file("gone").toLocal8Bit().constData(),
                      dir.file("dangling").toLocal8Bit().constData()),
              0);
    // A FIFO exists but is not a regular file, so it is expected to be invalid.
    ASSERT_EQ(mkfifo(dir.file("fifo").toLocal8Bit().constData(), 0600), 0);

    struct Case
    {
        QString path;
        bool valid;
    } cases[] = {
        {file, true},
        {dir.file("link"), true},
        {dir.file("missing.pdf"), false},
        {folder, false},
        {dir.file("dangling"), false},
        {dir.file("fifo"), false},
        {file + "/below-a-file", false},
    };
    // Validity aside, path and password are kept as given in every case, invalid ones included.
    for (const auto& c : cases) {
        const MergeSource source = MakeMergeSource(c.path, "pw");
        EXPECT_EQ(source.valid, c.valid) << c.path.toStdString();
        EXPECT_EQ(source.sourcePath, c.path);
        EXPECT_EQ(source.sourcePassword, "pw");
    }
    // The password argument defaults to empty.
    EXPECT_TRUE(MakeMergeSource(file).sourcePassword.isEmpty());
}

TEST(MergeJobTest, SourceCheckFailureIsRaisedAsFileSystemError)
{
    TempDir dir;
    // Two links pointing at each other: the existence query itself fails.
    ASSERT_EQ(symlink("b", dir.file("a").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink("a", dir.file("b").toLocal8Bit().constData()), 0);
    // 300 characters exceed the usual limit of 255 bytes for one path component, so the query
    // fails with ENAMETOOLONG.
    const QString tooLong = dir.file(QString(300, QLatin1Char('n')));

    struct Case
    {
        QString path;
        std::errc condition;
    } cases[] = {
        {dir.file("a"), std::errc::too_many_symbolic_link_levels},
        {tooLong, std::errc::filename_too_long},
    };
    for (const auto& c : cases) {
        try {
            MakeMergeSource(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const std::filesystem::filesystem_error& e) {
            EXPECT_EQ(e.code(), std::make_error_code(c.condition)) << e.what();
            // The error names the exists query and carries the path exactly as passed in.
            EXPECT_NE(std::string(e.what()).find("exists"), std::string::npos) << e.what();
            EXPECT_EQ(e.path1().native(), c.path.toStdString());
        }
    }
}

// The range is half-open: first 1 and end 4 give pages 1, 2 and 3. An empty range (4..4) or
// reversed range (5..2) appends nothing and returns 0. Otherwise the result is the job's entry
// count after the append: 3, then 5, then 6.
TEST(MergeJobTest, AddPageEntriesAppendsTheRangeAscending)
{
    const MergeSource a{"/in/a.pdf", "pa", true};
    const MergeSource b{"/in/b.pdf", "", false};
    MergeJob job = MakeMergeJob("/out.pdf");

    struct Step
    {
        const MergeSource& source;
        int first;
        int end;
        int result;
        std::vector<int> appended;
    } steps[] = {
        {a, 1, 4, 3, {1, 2, 3}}, {a, 4, 4, 0, {}},  {a, 5, 2, 0, {}},
        {b, 7, 9, 5, {7, 8}},    {a, 1, 2, 6, {1}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.first << ".." << s.end);
        const size_t before = job.entries.size();
        EXPECT_EQ(AddPageEntries(s.source, s.first, s.end, job), s.result);
        ASSERT_EQ(job.entries.size(), before + s.appended.size());
        for (size_t i = 0; i < s.appended.size(); ++i) {
            const MergePageEntry& e = job.entries[before + i];
            EXPECT_EQ(e.pageNumber, s.appended[i]);
            EXPECT_EQ(e.sourcePath, s.source.sourcePath);
            EXPECT_EQ(e.sourcePassword, s.source.sourcePassword);
            // An invalid source such as b still produces entries, each marked invalid.
            EXPECT_EQ(e.valid, s.source.valid);
        }
    }
}

} // namespace
