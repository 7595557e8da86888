/*
 * Checks OsSettings against real files. The fixture points QSettings' native-format user and
 * system paths at folders inside one temporary folder, so each scope's file lies there under the
 * organisation and application names. The tests cover where each file lies, whether written
 * strings read back unchanged, and how hand-written values are classed and read as strings.
 */
#include "platform/os/OsSettings.h"

#include "tests/support/TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

// Points both scopes at folders of a temporary folder for one test.
class OsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setPath changes where every later QSettings of that format and scope looks, so it has to
        // run before any OsSettings is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.mkdir("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.mkdir("system"));
    }
    void TearDown() override
    {
        // The paths go back to XDG_CONFIG_HOME and /etc/xdg, so later tests don't use this test's
        // folders.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/etc/xdg");
    }

    // The fixture owns the temporary folder, so it lasts through SetUp, the test body and
    // TearDown.
    TempDir m_dir;
};

TEST_F(OsSettingsTest, ScopesAreSeparateFilesOfTheOrganisation)
{
    OsSettings user(OsSettings::Scope::User);
    OsSettings system(OsSettings::Scope::System);
    EXPECT_EQ(user.FileName(), m_dir.file("user/Quorbilex/Folvane.conf"));
    EXPECT_EQ(system.FileName(), m_dir.file("system/Quorbilex/Folvane.conf"));
    // No file exists until something is written and synced.
    EXPECT_FALSE(user.Exists());

    user.WriteString("Options/LastFolder", "/home/u");
    ASSERT_TRUE(user.Sync());
    EXPECT_TRUE(user.Exists());
    EXPECT_FALSE(system.Exists());
    // out starts as "kept" to show that a failed read leaves it untouched.
    QString out = "kept";
    EXPECT_FALSE(OsSettings(OsSettings::Scope::System).ReadString("Options/LastFolder", out));
    EXPECT_EQ(out, "kept");
    // Fresh objects read only what the file holds, so the value has been through the file rather
    // than the writer's memory.
    EXPECT_TRUE(OsSettings(OsSettings::Scope::User).ReadString("Options/LastFolder", out));
    EXPECT_EQ(out, "/home/u");
}

TEST_F(OsSettingsTest, WrittenTextsReadBackExactly)
{
    // Each text is one the format could alter: empty, commas it reads as a list, edge spaces it
    // trims, a nul, non-ASCII, ';' and '=', and a backslash.
    const QString texts[] = {"",
                             "plain",
                             "a, b, c",
                             "  spaced  ",
                             QString("ab") + QChar(0) + "cd",
                             "Quorbilex \u00e9\u4e2d",
                             "semi;colon=equals",
                             "back\\slash"};
    {
        // The writer is destroyed before the reader is built, so the reader sees only what Sync
        // put in the file.
        OsSettings w(OsSettings::Scope::User);
        int i = 0;
        for (const QString& t : texts)
            w.WriteString(QString("Options/v%1").arg(i++), t);
        ASSERT_TRUE(w.Sync());
    }
    OsSettings r(OsSettings::Scope::User);
    int i = 0;
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        QString out;
        // Query both classes the value and fills out, so one call checks the type and the text.
        EXPECT_EQ(r.Query(QString("Options/v%1").arg(i++), &out), OsSettings::ValueType::String);
        EXPECT_EQ(out, t);
    }
}

// Files as a person or another program writes them.
TEST_F(OsSettingsTest, OnlyTextValuesAreStringValues)
{
    // The file covers quoting, escapes including two codes that both give A, a ';' comment, a key
    // given twice (the second wins), groups, keys of [General] read with no group, and @ByteArray
    // and @Variant values.
    m_dir.write("system/Quorbilex/Folvane.conf", "UserName=Ann Smith\n"
                                                 "Quoted=\"Acme, Inc.\"\n"
                                                 "Unquoted=Acme, Inc.\n"
                                                 "NoSpace=Doe,John\n"
                                                 "Trailing=trail,\n"
                                                 "Spaced=  a ,b  ,  c  \n"
                                                 "PartQuoted=\"x, y\",z\n"
                                                 "Escaped=tab\\t,\\\"q\\\",back\\\\slash\n"
                                                 "Codes=\\x41\\101,z\n"
                                                 "Commented=a,b ; a note\n"
                                                 "Twice=first,one\n"
                                                 "Twice=second,one\n"
                                                 "Empty=\n"
                                                 "Binary=@ByteArray(\\x1\\x2)\n"
                                                 "Number=@Variant(\\0\\0\\0\\x3\\0\\0\\0\\0\\x5)\n"
                                                 "[Options]\n"
                                                 "Inner=in a group\n"
                                                 "Names=Doe,John\n"
                                                 "[Elsewhere]\n"
                                                 "Names=not,these\n"
                                                 "[General]\n"
                                                 "Top=top,level\n");
    OsSettings s(OsSettings::Scope::System);
    const struct
    {
        const char* name;
        OsSettings::ValueType type;
        const char* text;
    } cases[] = {
        {"UserName", OsSettings::ValueType::String, "Ann Smith"},
        {"Quoted", OsSettings::ValueType::String, "Acme, Inc."},
        {"Unquoted", OsSettings::ValueType::String, "Acme, Inc."},
        // Commas and spaces as they stand: the format reads these as lists.
        {"NoSpace", OsSettings::ValueType::String, "Doe,John"},
        {"Trailing", OsSettings::ValueType::String, "trail,"},
        {"Spaced", OsSettings::ValueType::String, "a ,b  ,  c"},
        {"PartQuoted", OsSettings::ValueType::String, "x, y,z"},
        {"Escaped", OsSettings::ValueType::String, "tab\t,\"q\",back\\slash"},
        {"Codes", OsSettings::ValueType::String, "AA,z"},
        {"Commented", OsSettings::ValueType::String, "a,b"},
        {"Twice", OsSettings::ValueType::String, "second,one"},
        {"Options/Names", OsSettings::ValueType::String, "Doe,John"},
        {"Top", OsSettings::ValueType::String, "top,level"},
        {"Empty", OsSettings::ValueType::String, ""},
        {"Binary", OsSettings::ValueType::Other, nullptr},
        {"Number", OsSettings::ValueType::Other, nullptr},
        {"Options/Inner", OsSettings::ValueType::String, "in a group"},
        {"Missing", OsSettings::ValueType::Missing, nullptr},
        {"Options/Missing", OsSettings::ValueType::Missing, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString out = "kept";
        EXPECT_EQ(s.Query(c.name, &out), c.type);
        // For Other and Missing values, Query and ReadString both leave the string untouched and
        // ReadString answers false; only string values are copied out.
        EXPECT_EQ(out, c.text ? QString(c.text) : QString("kept"));
        QString read = "kept";
        EXPECT_EQ(s.ReadString(c.name, read), c.text != nullptr);
        EXPECT_EQ(read, c.text ? QString(c.text) : QString("kept"));
    }
    // HasGroup answers true only for a section that is present in the file.
    EXPECT_TRUE(s.HasGroup("Options"));
    EXPECT_FALSE(s.HasGroup("Other"));
}

} // namespace
