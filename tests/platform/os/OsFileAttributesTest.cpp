/*
 * Checks that OsFileAttributes::Get classes a path as a folder or a normal file by what it names
 * after symbolic links are followed, and gives no value when nothing usable is there.
 */
#include "platform/os/OsFileAttributes.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

TEST(OsFileAttributesTest, AnswersByTypeWithLinksFollowed)
{
    TempDir tmp;
    const QString folder = tmp.mkdir("folder");
    const QString file = tmp.write("file.txt", "text");
    ASSERT_TRUE(QFile::link(folder, tmp.file("folder-link")));
    ASSERT_TRUE(QFile::link(file, tmp.file("file-link")));
    // A link to a path that is never created: Get follows it, finds nothing, and answers no value,
    // just as for a missing path, a path below a file, or an empty one.
    ASSERT_TRUE(QFile::link(tmp.file("gone"), tmp.file("dangling")));

    struct Case
    {
        QString path;
        std::optional<uint32_t> expected;
    } cases[] = {
        {folder, OsFileAttributes::kDirectory},
        {file, OsFileAttributes::kNormal},
        {tmp.file("folder-link"), OsFileAttributes::kDirectory},
        {tmp.file("file-link"), OsFileAttributes::kNormal},
        {tmp.file("dangling"), std::nullopt},
        {tmp.file("missing"), std::nullopt},
        {file + "/below-a-file", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsFileAttributes::Get(c.path), c.expected) << c.path.toStdString();
}

} // namespace
