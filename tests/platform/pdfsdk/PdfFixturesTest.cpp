/*
 * Checks the PDF fixture writer against its reader. WritePdf builds a file from a PdfFixture,
 * ReadPdf and PageMarks read it back, and QpdfCheck runs the external qpdf program as an
 * independent check that each file is valid. Encryption is tested once per revision through a
 * parameterized suite.
 */
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(PdfFixturesTest, PagesCarryMarkSizeAndRotation)
{
    TempDir dir;
    PdfFixture f;
    f.letter = 'C';
    f.pages = 3;
    // With three pages and two rotations, page 3 reads back as 0, so the rotation list repeats
    // over the pages.
    f.rotations = {0, 90};
    const PdfInfo info = ReadPdf(WritePdf(dir.file("c.pdf"), f));
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_EQ(info.pages.size(), 3u);
    EXPECT_EQ(info.pages[1].mark, "C2");
    EXPECT_EQ(info.pages[1].width, 202);
    EXPECT_EQ(info.pages[1].height, 420);
    EXPECT_EQ(info.pages[1].rotation, 90);
    EXPECT_EQ(info.pages[2].rotation, 0);
    // Three pages but one font object, so the pages share it.
    EXPECT_EQ(info.fontObjects, 1);
    EXPECT_FALSE(info.encrypted);
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, dir.file("c.pdf")));
}

TEST(PdfFixturesTest, LinkAndFieldAreReadBack)
{
    TempDir dir;
    struct Form
    {
        const char* name;
        bool named;
        bool dictionary;
    } forms[] = {{"page destination", false, false},
                 {"named destination", true, false},
                 {"named destination dictionary", true, true}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        PdfFixture f;
        f.letter = 'B';
        f.pages = 3;
        f.linkAndField = true;
        f.namedLink = form.named;
        f.namedLinkDictionary = form.dictionary;
        const PdfInfo info = ReadPdf(WritePdf(dir.file("b.pdf"), f));
        ASSERT_TRUE(info.opened) << info.error;
        // The two annotations are the link and the form field. The link must lead to page 2
        // whichever destination form is used.
        EXPECT_EQ(info.pages[0].annotations, 2);
        EXPECT_EQ(info.pages[0].linkTarget, 2);
        EXPECT_EQ(info.pages[0].fields, std::vector<std::string>{"fieldB"});
        EXPECT_EQ(info.fieldValues, std::vector<std::string>{"fieldB=value B"});
        std::string out;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, dir.file("b.pdf"), {}, &out)) << out;
    }
}

struct EncryptionCase
{
    PdfEncryption encryption;
    int revision;
};

class PdfFixturesEncryption : public ::testing::TestWithParam<EncryptionCase>
{};

TEST_P(PdfFixturesEncryption, PasswordsAndPermissions)
{
    TempDir dir;
    PdfFixture f;
    f.pages = 2;
    f.encryption = GetParam().encryption;
    f.userPassword = "user";
    f.ownerPassword = "owner";
    f.allowCopy = false;
    const QString path = WritePdf(dir.file("e.pdf"), f);

    // Without a password the file does not open.
    EXPECT_FALSE(ReadPdf(path).opened);
    const PdfInfo asUser = ReadPdf(path, "user");
    ASSERT_TRUE(asUser.opened) << asUser.error;
    EXPECT_EQ(asUser.revision, GetParam().revision);
    // The user password opens the file but grants only the permissions that were set: copying
    // denied and printing allowed.
    EXPECT_FALSE(asUser.ownerPasswordMatched);
    EXPECT_FALSE(asUser.allowCopy);
    EXPECT_TRUE(asUser.allowPrint);
    EXPECT_EQ(PageMarks(path, "user"), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(ReadPdf(path, "owner").ownerPasswordMatched);
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, path, "user"));
}

INSTANTIATE_TEST_SUITE_P(Forms, PdfFixturesEncryption,
                         ::testing::Values(EncryptionCase{PdfEncryption::R4Aes, 4},
                                           EncryptionCase{PdfEncryption::R6, 6}),
                         [](const auto& info) {
                             // Names the instances R4 and R6 after the expected revision.
                             return "R" + std::to_string(info.param.revision);
                         });

} // namespace
