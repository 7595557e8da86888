/*
 * Checks each OsFolders lookup against the environment variables it reads, with ScopedEnv giving a
 * variable a value, or none for nullopt, within one case. Where the code is seeded before the
 * call, each case shows that the call itself sets it: cleared on success,
 * no_such_file_or_directory on failure.
 */
#include "platform/os/OsFolders.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <optional>

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

TEST(OsFoldersTest, UserAppDataFollowsEnvironment)
{
    struct Case
    {
        std::optional<QByteArray> xdgDataHome;
        std::optional<QByteArray> home;
        // A relative or empty XDG_DATA_HOME is passed over in favour of HOME plus .local/share,
        // and a trailing slash on HOME is not doubled. HOME must be absolute as well, or the
        // lookup fails.
        QString expected; // empty: the lookup fails
    } cases[] = {
        {"/srv/data", "/home/u", "/srv/data"},
        {std::nullopt, "/home/u", "/home/u/.local/share"},
        {"", "/home/u/", "/home/u/.local/share"},
        {"data", "/home/u", "/home/u/.local/share"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "home", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        SCOPED_TRACE(
            (c.xdgDataHome.value_or("(unset)") + " " + c.home.value_or("(unset)")).toStdString());

        // Seeded with io_error, so a call that left the code untouched would fail both branches
        // below.
        std::error_code ec = std::make_error_code(std::errc::io_error);
        EXPECT_EQ(OsFolders::UserAppData(ec), c.expected);
        if (c.expected.isEmpty())
            EXPECT_EQ(ec, std::make_error_code(std::errc::no_such_file_or_directory));
        else
            EXPECT_FALSE(ec);
    }
}

TEST(OsFoldersTest, CommonAppDataIsFirstDataDirElseDefault)
{
    struct Case
    {
        // Only the first entry of XDG_DATA_DIRS counts. An empty first entry, as in ":/usr/share",
        // falls back to /usr/local/share, just as an unset or empty variable does.
        std::optional<QByteArray> dirs;
        QString expected;
    } cases[] = {
        {"/opt/share:/usr/share", "/opt/share"}, {"/opt/share", "/opt/share"},
        {std::nullopt, "/usr/local/share"},      {"", "/usr/local/share"},
        {":/usr/share", "/usr/local/share"},
    };
    for (const Case& c : cases) {
        ScopedEnv dirs("XDG_DATA_DIRS", c.dirs);
        std::error_code ec = std::make_error_code(std::errc::io_error);
        EXPECT_EQ(OsFolders::CommonAppData(ec), c.expected) << c.dirs.value_or("(unset)").data();
        EXPECT_FALSE(ec);
    }
}

TEST(OsFoldersTest, WindowsFolderOnlyWhenWindirNamesAFolder)
{
    TempDir tmp;
    const QString folder = tmp.mkdir("windows");
    const QString file = tmp.write("file", "x");
    struct Case
    {
        std::optional<QByteArray> windir;
        QString expected;
    } cases[] = {
        {QFile::encodeName(folder), folder},
        {std::nullopt, ""},
        {"", ""},
        {QFile::encodeName(file), ""},
        {QFile::encodeName(tmp.file("missing")), ""},
    };
    for (const Case& c : cases) {
        ScopedEnv windir("WINDIR", c.windir);
        // Here ec starts cleared, so only the failing cases show the code being set.
        std::error_code ec;
        EXPECT_EQ(OsFolders::WindowsFolder(ec), c.expected);
        if (c.expected.isEmpty())
            EXPECT_EQ(ec, std::make_error_code(std::errc::no_such_file_or_directory));
        else
            EXPECT_FALSE(ec);
    }
}

TEST(OsFoldersTest, TempFolderFollowsTmpdir)
{
    TempDir tmp;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
    EXPECT_EQ(OsFolders::TempFolder(), QDir(tmp.path()).path());
}

TEST(OsFoldersTest, ProgramFileAndInstallationFolder)
{
    const QString program = OsFolders::ProgramFile();
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    // The installation folder ends with a slash, unlike applicationDirPath.
    EXPECT_EQ(OsFolders::InstallationFolder(), QCoreApplication::applicationDirPath() + "/");
}

} // namespace
