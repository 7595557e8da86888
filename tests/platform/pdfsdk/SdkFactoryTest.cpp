/*
 * Tests the SDK factory. CreateSdkObject looks a class id up, creates the object and hands it out
 * as the requested interface, answering with an HRESULT. ScopedSdkClass puts another creator under
 * a class id for its lifetime, and ThrowIfFailed turns a failure code into an SdkError.
 */
#include "platform/pdfsdk/SdkFactory.h"
#include "platform/pdfsdk/IPdfDocumentInfo.h"
#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"

#include <gtest/gtest.h>

using namespace pdfsdk;

namespace {

// A class id under which no class is registered.
constexpr SdkGuid kUnknownClass = {
    0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Drops the object and returns only the code, after checking that success comes with a non-null
// object and failure with none.
template <class I> HRESULT Create(const SdkGuid& clsid)
{
    std::shared_ptr<I> object;
    const HRESULT hr = CreateSdkObject(clsid, object);
    EXPECT_EQ(Succeeded(hr), object != nullptr);
    return hr;
}

TEST(SdkFactoryTest, ClassesAndInterfaces)
{
    EXPECT_EQ(Create<IPdfSplitter>(CLSID_PdfSplitter), S_OK);
    EXPECT_EQ(Create<IPdfMerger>(CLSID_PdfMerger), S_OK);
    EXPECT_EQ(Create<IPdfDocumentInfo>(CLSID_PdfDocumentInfo), S_OK);

    // A real class asked for an interface it does not offer fails with E_NOINTERFACE and hands out
    // no object.
    EXPECT_EQ(Create<IPdfMerger>(CLSID_PdfSplitter), E_NOINTERFACE);
    EXPECT_EQ(Create<IPdfSplitter>(CLSID_PdfDocumentInfo), E_NOINTERFACE);
    EXPECT_EQ(Create<IPdfDocumentInfo>(CLSID_PdfMerger), E_NOINTERFACE);

    EXPECT_EQ(Create<IPdfSplitter>(kUnknownClass), REGDB_E_CLASSNOTREG);
    // The numeric values are pinned, so callers comparing raw codes see these exact ones.
    EXPECT_EQ(static_cast<std::uint32_t>(REGDB_E_CLASSNOTREG), 0x80040154u);
    EXPECT_EQ(static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002u);
}

TEST(SdkFactoryTest, ScopedClassStandsInAndIsRestored)
{
    class Fake : public SdkObjectOf<IPdfDocumentInfo>
    {
    public:
        HRESULT LoadFromFile(const QString&, const QString&) override { return S_OK; }
        HRESULT IsCopyRestricted(bool& restricted) override
        {
            restricted = true;
            return S_OK;
        }
    };
    {
        ScopedSdkClass fake(CLSID_PdfDocumentInfo, [](std::shared_ptr<SdkObject>& out) {
            out = std::make_shared<Fake>();
            return S_OK;
        });
        std::shared_ptr<IPdfDocumentInfo> info;
        ASSERT_EQ(CreateSdkObject(CLSID_PdfDocumentInfo, info), S_OK);
        bool restricted = false;
        EXPECT_EQ(info->IsCopyRestricted(restricted), S_OK);
        EXPECT_TRUE(restricted);

        // The creator's own failure code reaches the caller unchanged.
        ScopedSdkClass failing(kUnknownClass,
                               [](std::shared_ptr<SdkObject>&) { return E_OUTOFMEMORY; });
        EXPECT_EQ(Create<IPdfSplitter>(kUnknownClass), E_OUTOFMEMORY);
    }
    // The real object again: nothing loaded yet.
    std::shared_ptr<IPdfDocumentInfo> info;
    // Both scoped registrations ended with the block, so the real class answers again. Unloaded,
    // it returns E_UNEXPECTED, and the unknown id is unregistered once more.
    ASSERT_EQ(CreateSdkObject(CLSID_PdfDocumentInfo, info), S_OK);
    bool restricted = true;
    EXPECT_EQ(info->IsCopyRestricted(restricted), E_UNEXPECTED);
    EXPECT_EQ(Create<IPdfSplitter>(kUnknownClass), REGDB_E_CLASSNOTREG);
}

TEST(SdkFactoryTest, ErrorCarriesCode)
{
    try {
        ThrowIfFailed(E_INVALID_PASSWORD);
        FAIL() << "no error raised";
    } catch (const SdkError& e) {
        EXPECT_EQ(e.code(), E_INVALID_PASSWORD);
        // what() carries the code in hexadecimal, the form searched for here.
        EXPECT_NE(std::string(e.what()).find("0x80070056"), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
}

} // namespace
