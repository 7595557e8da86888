/*
 * Tests the registry reader on a build that maps registry keys to QSettings native-format files.
 * The fixture points the user and system scopes at folders of a TempDir and writes one file for
 * each. HKEY_LOCAL_MACHINE reads the system file and HKEY_CURRENT_USER the user file. The subkey
 * after its "Software" part, matched in any case, names the file, and deeper parts name groups in
 * it. Only non-empty string values count as found.
 */
#include "General/Util/RegistryReader.h"

#include "tests/support/TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

// The machine's and the user's settings in folders of a temporary folder.
class RegistryReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setPath changes the paths for the whole process, which is why TearDown must restore them
        // for later tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.mkdir("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.mkdir("system"));
        // The file mixes plain strings, an empty value, a serialised variant, a byte array, a
        // string with an embedded NUL and one group.
        m_dir.write("system/Quorbilex/Folvane.conf",
                    "UserName=Ann Smith\n"
                    "CompanyName=Acme, Inc.\n"
                    "Empty=\n"
                    "Number=@Variant(\\0\\0\\0\\x3\\0\\0\\0\\0\\x5)\n"
                    "Binary=@ByteArray(ab)\n"
                    "WithNul=@String(ab\\0\\x63\\x64)\n"
                    "[Options]\n"
                    "Inner=inside\n");
        // The user file holds only UserName, so values found only in the system file are missing
        // under HKEY_CURRENT_USER.
        m_dir.write("user/Quorbilex/Folvane.conf", "UserName=Doe,John\n");
    }
    void TearDown() override
    {
        // Restores the user path from XDG_CONFIG_HOME and the system path to /etc/xdg.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/etc/xdg");
    }

    TempDir m_dir;
};

TEST_F(RegistryReaderTest, ReadsStringValuesOfTheMappedKey)
{
    const struct
    {
        RegistryRoot root;
        const char* subKey;
        const char* value;
        const char* text; // null: not found
    } cases[] = {
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "UserName", "Ann Smith"},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "CompanyName", "Acme, Inc."},
        {HKEY_CURRENT_USER, "Software\\Quorbilex\\Folvane", "UserName", "Doe,John"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorbilex\\Folvane\\", "UserName", "Ann Smith"},
        {HKEY_LOCAL_MACHINE, "Software/Quorbilex/Folvane", "UserName", "Ann Smith"},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane\\Options", "Inner", "inside"},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "WithNul", "ab"},
        // values that are no string, or an empty one
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "Number", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "Binary", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "Empty", nullptr},
        // missing values and keys
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "Missing", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", "Options/Inner", nullptr},
        {HKEY_CURRENT_USER, "Software\\Quorbilex\\Folvane", "CompanyName", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Other", "UserName", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane\\Missing", "UserName", nullptr},
        {HKEY_LOCAL_MACHINE, "Software\\Quorbilex", "UserName", nullptr},
        {HKEY_LOCAL_MACHINE, "Quorbilex\\Folvane\\Options", "Inner", nullptr},
        {HKEY_LOCAL_MACHINE, "", "UserName", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subKey << " : " << c.value);
        // found starts as the opposite of the expected answer, so the check proves the call writes
        // it whichever way.
        bool found = c.text == nullptr;
        const QString text = ReadRegistryString(c.root, c.subKey, c.value, &found, 0);
        EXPECT_EQ(found, c.text != nullptr);
        EXPECT_EQ(text, c.text ? QString(c.text) : QString());
        // Without a found flag the text is the same.
        EXPECT_EQ(ReadRegistryString(c.root, c.subKey, c.value), text);
    }
}

TEST_F(RegistryReaderTest, QueryReadsFromAnOpenedKey)
{
    auto key = OpenRegistryKey(HKEY_LOCAL_MACHINE, "Software\\Quorbilex\\Folvane", KEY_READ);
    ASSERT_NE(key, nullptr);
    bool found = false;
    // The opened key is moved into the query, which takes it over.
    EXPECT_EQ(QueryRegistryString(std::move(key), "UserName", &found), "Ann Smith");
    EXPECT_TRUE(found);
    EXPECT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, "Software\\Quorbilex\\Missing", KEY_READ),
              nullptr);
    found = true;
    // A null key gives an empty string and clears found.
    EXPECT_EQ(QueryRegistryString(nullptr, "UserName", &found), QString());
    EXPECT_FALSE(found);
    // On this build IsLegacyWindows answers false.
    EXPECT_FALSE(IsLegacyWindows());
}

} // namespace
