/*
 * Checks that IPdfDocumentInfo loads a PDF with a password and then reports whether copying is
 * restricted. Restriction holds only when the file is encrypted with copying denied and was opened
 * without the owner password. A failed load must give the mapped error and leave IsCopyRestricted
 * answering E_UNEXPECTED.
 */
#include "platform/pdfsdk/IPdfDocumentInfo.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace pdfsdk;
using namespace testsupport;

namespace {

TEST(PdfDocumentInfoTest, CopyRestriction)
{
    testsupport::TempDir dir;
    // Every fixture shares the owner password "owner"; only the encryption kind, the user password
    // and the copy permission vary.
    auto make = [&dir](const char* name, PdfEncryption encryption, const char* user,
                       bool allowCopy) {
        PdfFixture f;
        f.encryption = encryption;
        f.userPassword = user;
        f.ownerPassword = "owner";
        f.allowCopy = allowCopy;
        return WritePdf(dir.file(name), f);
    };
    const QString plain = WritePdf(dir.file("plain.pdf"), PdfFixture{});
    const QString r6 = make("r6.pdf", PdfEncryption::R6, "", false);
    const QString r4 = make("r4.pdf", PdfEncryption::R4Aes, "", false);
    const QString r6User = make("r6user.pdf", PdfEncryption::R6, "user", false);
    const QString r6Copy = make("r6copy.pdf", PdfEncryption::R6, "", true);

    struct Case
    {
        QString path;
        const char* password;
        HRESULT load;
        bool restricted;
    } cases[] = {
        {plain, "", S_OK, false},
        {r6, "", S_OK, true},
        {r6, "owner", S_OK, false},
        {r4, "", S_OK, true},
        {r4, "owner", S_OK, false},
        {r6User, "user", S_OK, true},
        {r6User, "owner", S_OK, false},
        {r6User, "", E_INVALID_PASSWORD, false},
        {r6Copy, "", S_OK, false},
        {dir.file("missing.pdf"), "", E_FILE_NOT_FOUND, false},
        {dir.write("not.pdf", "no PDF"), "", E_BAD_FORMAT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " with '" + c.password + "'");
        std::shared_ptr<IPdfDocumentInfo> info;
        ASSERT_EQ(CreateSdkObject(CLSID_PdfDocumentInfo, info), S_OK);
        EXPECT_EQ(info->LoadFromFile(c.path, c.password), c.load);
        // Starts opposite to the expected answer, so the check fails unless IsCopyRestricted
        // writes its output, even when it returns E_UNEXPECTED after a failed load.
        bool restricted = !c.restricted;
        EXPECT_EQ(info->IsCopyRestricted(restricted), Succeeded(c.load) ? S_OK : E_UNEXPECTED);
        EXPECT_EQ(restricted, c.restricted);
    }
}

} // namespace
