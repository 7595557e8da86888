/*
 * Tests the trimming that leaves each page only the resources its content names.
 * CollectContentNames scans content text and reports whether it could read it. The second test
 * writes pages that all share one indirect resource dictionary, splits them through the SDK's
 * splitter into one part, and reads each page's /Font keys back. A qpdf check of the resulting
 * part closes that test.
 */
#include "platform/pdfsdk/ResourceTrimmer.h"

#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

#include <gtest/gtest.h>

using namespace pdfsdk;
using namespace testsupport;

namespace {

using Names = std::set<std::string>;

TEST(ResourceTrimmerTest, CollectsTheNamesOfContent)
{
    // readable is the expected return, and names is compared only when it is true. Strings, hex
    // strings and comments hide their names, and /Im#31 is expected as /Im1. Keys inside << >>
    // count as names, names end at delimiters without spaces, malformed escapes stay as written,
    // and a lone \r ends a comment.
    struct Case
    {
        std::string content;
        bool readable;
        Names names;
    } cases[] = {
        {"/F1 10 Tf (/F2) Tj /Im#31 Do % /F3\n/GS0 gs", true, {"/F1", "/Im1", "/GS0"}},
        {"(a (b) \\) /X) Tj /F1 12 Tf", true, {"/F1"}},
        {"<2F46> Tj /P <</MCID 0>> BDC EMC", true, {"/P", "/MCID"}},
        {"/F1[/F2]/F3(x)/F4<41>/F5{/F6}", true, {"/F1", "/F2", "/F3", "/F4", "/F5", "/F6"}},
        {"% /F9\r/F1 1 Tf", true, {"/F1"}},
        {"/A#zz /B#4", true, {"/A#zz", "/B#4"}},
        {"/F1 1 Tf (unterminated", false, {}},
        {"/F1 1 Tf <41", false, {}},
        // Inline image data is not text: it could hide anything.
        {"BI /W 1 /H 1 /CS /G ID (\xff EI /F1 1 Tf", false, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Names names;
        EXPECT_EQ(CollectContentNames(c.content, names), c.readable);
        if (c.readable) {
            EXPECT_EQ(names, c.names);
        }
    }
}

// One resource dictionary shared by every page; each page's content names
// only some of it.
QString WriteSharedResourcePdf(const QString& path,
                               const std::vector<std::vector<std::string>>& pages)
{
    // Three equal fonts and a form stream that uses /F3 with no /Resources of its own. The
    // resource dictionary is made indirect so every page refers to the one object, and each page's
    // /Contents is an array with one stream per string.
    QPDF pdf;
    pdf.emptyPDF();
    auto fonts = QPDFObjectHandle::newDictionary();
    for (const char* name : {"/F1", "/F2", "/F3"}) {
        fonts.replaceKey(name, pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")));
    }
    // A form that draws with the page's fonts, having none of its own.
    auto form = pdf.newStream("/F3 9 Tf (form) Tj");
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
    auto xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Fm1", form);
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    resources.replaceKey("/XObject", xobjects);
    resources = pdf.makeIndirectObject(resources);

    QPDFPageDocumentHelper helper(pdf);
    for (const auto& streams : pages) {
        auto contents = QPDFObjectHandle::newArray();
        for (const auto& text : streams)
            contents.appendItem(pdf.newStream(text));
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", contents);
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The writer keeps the name's pointer until it has written.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return path;
}

// Opens the written file and returns the /Font keys of page index, counted from 0.
Names FontsOfPage(const QString& path, int index)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle page = pdf.getAllPages().at(index);
    auto fonts = page.getKey("/Resources").getKey("/Font");
    Names names;
    for (const auto& key : fonts.getKeys())
        names.insert(key);
    return names;
}

TEST(ResourceTrimmerTest, PartPagesKeepWhatTheirContentNames)
{
    TempDir dir;
    const QString shared = WriteSharedResourcePdf(
        dir.file("shared.pdf"), {
                                    {"/F1 12 Tf (one) Tj"},
                                    {"/F2 12 Tf", "(two, in a second stream) Tj"},
                                    {"BI /W 1 /H 1 /BPC 8 /CS /G ID \x01 EI /F3 12 Tf (three) Tj"},
                                    {"/F1 12 Tf /Fm1 Do"},
                                    {"(no font named: /F2) Tj"},
                                });
    // Page 1 sets /F2 in one stream and draws text in the next; page 4 names /F2 only inside a
    // string, so no font stays.
    struct Case
    {
        int page; // from 0
        Names fonts;
    } cases[] = {
        {0, {"/F1"}},
        {1, {"/F2"}},
        {2, {"/F3"}},        // inline image: read by the full parse
        {3, {"/F1", "/F3"}}, // the form uses the page's /F3
        {4, {}},
    };
    std::shared_ptr<IPdfSplitter> splitter;
    ASSERT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
    const QString parts = dir.mkdir("parts");
    SdkArray files;
    // Pages 1 to 5, then page 1 again, go into one part of six pages; the repeated page at index 5
    // is expected to keep /F1 alone as well.
    ASSERT_EQ(splitter->SplitPages(shared, "1,2,3,4,5,1", parts, {}, files), S_OK);
    const QString part = files.elements.front().toString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(FontsOfPage(part, c.page), c.fonts);
    }
    EXPECT_EQ(FontsOfPage(part, 5), Names{"/F1"});
    std::string out;
    // An external qpdf check that the part is well formed; its output is printed on failure.
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, part, {}, &out)) << out;
}

} // namespace
