/*
 * Tests how VersionNumber prints and splits its parts, and how VersionInfo reads a version block.
 * The block comes from the running test program, from the same file named by path, or from paths
 * that have no block at all. When the block, the language or the key is missing, each query
 * answers false and leaves its output argument untouched.
 */
#include "General/Util/VersionInfo.h"

#include "platform/os/OsFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

TEST(VersionNumber, ToStringPrintsOneToFourParts)
{
    const VersionNumber v{3, 7, 12, 5};
    const struct
    {
        int parts;
        const char* text;
    } cases[] = {{1, "3"},        {2, "3.7"},      {3, "3.7.12"},   {4, "3.7.12.5"},
                 {0, "3.7.12.5"}, {5, "3.7.12.5"}, {-1, "3.7.12.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        EXPECT_EQ(v.ToString(c.parts), QString(c.text));
    }
    // Zeros between non-zero parts are printed rather than dropped, and 65535, the largest value a
    // 16-bit half can hold, prints in full.
    EXPECT_EQ((VersionNumber{65535, 0, 65535, 0}.ToString(4)), QString("65535.0.65535.0"));
}

TEST(VersionNumber, SplitsTheDoubleWordsIntoHighAndLowWords)
{
    // The high word of each double word becomes the first part and the low word the second: 0x0003
    // and 0x0007 give 3.7, and 0x000C and 0x0005 give 12.5.
    const VersionNumber v = VersionNumber::FromDoubleWords(0x00030007, 0x000C0005);
    EXPECT_EQ(v.major, 3);
    EXPECT_EQ(v.minor, 7);
    EXPECT_EQ(v.build, 12);
    EXPECT_EQ(v.revision, 5);
}

// This test program carries a block of known values (see CMakeLists.txt).
TEST(VersionInfo, ReadsTheRunningProgramOrAGivenFile)
{
    const QString self = OsFolders::ProgramFile();
    VersionInfo byDefault;
    // Default construction, a null path pointer and the program's own path must all find the same
    // block.
    VersionInfo byNull(static_cast<const QString*>(nullptr));
    VersionInfo byPath(self);
    for (const VersionInfo* info : {&byDefault, &byNull, &byPath}) {
        ASSERT_TRUE(info->HasBlock());
        VersionNumber file, product;
        ASSERT_TRUE(info->GetFileVersion(file));
        ASSERT_TRUE(info->GetProductVersion(product));
        EXPECT_EQ(file.ToString(4), QString("3.7.12.5"));
        EXPECT_EQ(product.ToString(4), QString("2.4.6.8"));
        QString copyright;
        EXPECT_TRUE(info->QueryDefaultString(copyright, "LegalCopyright"));
        EXPECT_EQ(copyright, QString("Copyright (C) Test Maker"));
        QString same;
        // QueryDefaultString must return the same text as QueryString called with this language
        // spelled out.
        EXPECT_TRUE(info->QueryString(same, "040904b0", "LegalCopyright"));
        EXPECT_EQ(same, copyright);
    }
}

TEST(VersionInfo, UnknownTextsAnswerFalseAndLeaveTheOutputAlone)
{
    VersionInfo info;
    ASSERT_TRUE(info.HasBlock());
    const struct
    {
        QString language;
        QString key;
    } cases[] = {
        {"040904b0", "ProductName"},
        {"040704b0", "LegalCopyright"},
        {"040904b0", "LegalCopyright\\More"},
        {"040904b0", ""},
        // The query path would not fit its 260 characters.
        {"040904b0", QString(250, 'k')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.left(40).toStdString());
        // Seeding the output shows that a failed query writes nothing to it.
        QString out = "kept";
        EXPECT_FALSE(info.QueryString(out, c.language, c.key));
        EXPECT_EQ(out, "kept");
    }
}

TEST(VersionInfo, FileWithoutBlockAnswersFalseEverywhere)
{
    TempDir dir;
    // Four paths that must yield no block: the program named by FOLVANE_NO_VERSION_BLOCK_EXE, a
    // file that does not exist, a plain text file and an empty path.
    const QString paths[] = {FOLVANE_NO_VERSION_BLOCK_EXE, dir.file("missing"),
                             dir.write("text.txt", "no version here\n"), QString()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        VersionInfo info(path);
        EXPECT_FALSE(info.HasBlock());
        VersionNumber v{1, 2, 3, 4};
        EXPECT_FALSE(info.GetFileVersion(v));
        EXPECT_FALSE(info.GetProductVersion(v));
        EXPECT_EQ(v.ToString(4), QString("1.2.3.4"));
        QString out = "kept";
        EXPECT_FALSE(info.QueryString(out, "040904b0", "LegalCopyright"));
        EXPECT_FALSE(info.QueryDefaultString(out, "LegalCopyright"));
        EXPECT_EQ(out, "kept");
    }
}

} // namespace
