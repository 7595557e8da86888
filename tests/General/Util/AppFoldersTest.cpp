/*
 * Checks the application-folder lookups against environment variables that ScopedEnv sets for the
 * test. The data folder comes from XDG_DATA_HOME and the common one from the first entry of
 * XDG_DATA_DIRS. The maker and product folders are built below the data folder only when it
 * exists. A failed lookup is reported through an error_code or an empty path, while other
 * file-system errors escape as filesystem_error.
 */
#include "General/Util/AppFolders.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

QByteArray Bytes(const QString& path)
{
    return QFile::encodeName(path);
}

TEST(AppFoldersTest, LookupsFollowTheEnvironment)
{
    TempDir tmp;
    ScopedEnv data("XDG_DATA_HOME", Bytes(tmp.path()));
    ScopedEnv dirs("XDG_DATA_DIRS", Bytes(tmp.file("common")) + ":/usr/share");

    // ec starts set so that the check below proves a successful lookup clears it.
    std::error_code ec = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(GetAppDataFolder(ec), tmp.path());
    EXPECT_FALSE(ec);
    ec = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(GetCommonAppDataFolder(ec), tmp.file("common"));
    EXPECT_FALSE(ec);
}

TEST(AppFoldersTest, FailedLookupReportsAndGivesEmptyPath)
{
    // With neither XDG_DATA_HOME nor HOME set, no data folder can be found.
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    std::error_code ec;
    EXPECT_TRUE(GetAppDataFolder(ec).isEmpty());
    EXPECT_TRUE(ec);
    EXPECT_TRUE(GetMakerAppDataFolder().isEmpty());
    // Without a data folder, the product folder falls back to the bare product name.
    EXPECT_EQ(GetProductAppDataFolder(), "Folvane");
}

TEST(AppFoldersTest, MakerAndProductFolders)
{
    TempDir tmp;
    const QString file = tmp.write("file", "x");
    struct Case
    {
        QString appData;
        QString maker;
        QString product;
    } cases[] = {
        {tmp.path(), tmp.path() + "/Quorbilex", tmp.path() + "/Quorbilex/Folvane"},
        {tmp.path() + "/", tmp.path() + "/Quorbilex", tmp.path() + "/Quorbilex/Folvane"},
        // Only an existing folder counts.
        {tmp.file("missing"), "", "Folvane"},
        {file, "", "Folvane"},
    };
    // Each ScopedEnv lives for one iteration, so every case starts from the previous value of
    // XDG_DATA_HOME.
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", Bytes(c.appData));
        EXPECT_EQ(GetMakerAppDataFolder(), c.maker) << c.appData.toStdString();
        EXPECT_EQ(GetProductAppDataFolder(), c.product) << c.appData.toStdString();
    }
}

TEST(AppFoldersTest, FileSystemErrorPropagatesWithTheFolder)
{
    TempDir tmp;
    // Two links pointing at each other form a loop that cannot be resolved, which is a file-system
    // error other than "not found".
    ASSERT_TRUE(QFile::link(tmp.file("b"), tmp.file("a")));
    ASSERT_TRUE(QFile::link(tmp.file("a"), tmp.file("b")));
    ScopedEnv data("XDG_DATA_HOME", Bytes(tmp.file("a")));
    try {
        GetMakerAppDataFolder();
        ADD_FAILURE() << "no error raised";
    } catch (const std::filesystem::filesystem_error& e) {
        // The error carries the configured data folder as its first path.
        EXPECT_EQ(e.path1(), std::filesystem::path(Bytes(tmp.file("a")).toStdString()));
    }
    EXPECT_THROW(GetProductAppDataFolder(), std::filesystem::filesystem_error);
}

} // namespace
