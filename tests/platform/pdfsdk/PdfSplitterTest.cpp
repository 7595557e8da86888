/*
 * Tests the PDF splitter: each test writes source PDFs with the fixture helpers, calls SplitPages
 * into a parts folder, and reads the part back to check page marks, sizes, rotation, fonts,
 * annotations, fields and the qpdf check. The fixture creates one splitter and the parts folder in
 * SetUp, and SplitOne wraps the usual call that must yield exactly one part. Failure tests also
 * assert that no names came back and that the parts folder stayed empty. One test hands a part to
 * a merger on a second thread to see that it reads back whole, and parameterised suites repeat a
 * test across encryption forms and passwords.
 */
#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <thread>

using namespace pdfsdk;
using namespace testsupport;

namespace {

using Marks = std::vector<std::string>;

// A file that cannot be opened yields an empty array, so a byte comparison against expected
// content fails instead of throwing.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PdfSplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp stops the test before any body runs, so every test may use the
        // splitter without a null check.
        ASSERT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
        parts = dir.mkdir("parts");
    }

    // Splits and expects exactly one part file; returns its path.
    QString SplitOne(const QString& source, const QString& pages, const QString& password = {})
    {
        SdkArray files;
        const HRESULT hr = splitter->SplitPages(source, pages, parts, password, files);
        EXPECT_EQ(hr, S_OK);
        // Part names come back typed as strings, while the merger is fed Variant arrays.
        EXPECT_EQ(files.elementType, SdkArray::ElementType::String);
        // Returning an empty path on failure, or when more than one part came back, makes the
        // callers' ReadPdf or PageMarks fail visibly rather than read a wrong file.
        if (Failed(hr) || files.elements.size() != 1)
            return {};
        return files.elements.front().toString();
    }

    // Only regular files, sorted by name; an empty list proves no part was left behind after a
    // refusal.
    QStringList PartFolderEntries() const
    {
        return QDir(parts).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempDir dir;
    QString parts;
    std::shared_ptr<IPdfSplitter> splitter;
};

TEST_F(PdfSplitterTest, WritesListedPagesInListOrder)
{
    PdfFixture f;
    f.pages = 4;
    f.rotations = {0, 0, 270};
    const QString source = WritePdf(dir.file("a.pdf"), f);
    const QByteArray before = ReadAll(source);

    // Option 1 is the only value the splitter accepts, as OnlyOptionOneIsKnown checks.
    EXPECT_EQ(splitter->SetSplitOption(1), S_OK);
    // Page 3 appears twice and out of order, so the part is written anew in list order rather than
    // copied.
    const QString part = SplitOne(source, "3,1,4,3");
    ASSERT_FALSE(part.isEmpty());
    EXPECT_EQ(QFileInfo(part).absolutePath(), QFileInfo(parts).absoluteFilePath());

    const PdfInfo info = ReadPdf(part);
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_EQ(info.pages.size(), 4u);
    EXPECT_EQ(PageMarks(part), (Marks{"A3", "A1", "A4", "A3"}));
    EXPECT_EQ(info.pages[0].width, 203);
    EXPECT_EQ(info.pages[0].rotation, 270);
    EXPECT_EQ(info.pages[1].rotation, 0);
    // Four output pages still carry one font object, because the font they share is copied once.
    EXPECT_EQ(info.fontObjects, 1);
    std::string out;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, part, {}, &out)) << out;
    // Splitting must leave the source's bytes untouched.
    EXPECT_EQ(ReadAll(source), before);
}

TEST_F(PdfSplitterTest, InheritedAttributesStayWithThePage)
{
    PdfFixture f;
    f.pages = 2;
    f.inheritedBoxAndRotation = true;
    const QString source = WritePdf(dir.file("inherited.pdf"), f);
    // Checks that the fixture really gives page 2 its width through inheritance, so a failure
    // below points at the splitter.
    ASSERT_EQ(ReadPdf(source).pages[1].width, 300);

    const PdfInfo info = ReadPdf(SplitOne(source, "2"));
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_EQ(info.pages.size(), 1u);
    EXPECT_EQ(info.pages[0].mark, "A2");
    // The inherited box and rotation must reach the part's page even though it is cut out of the
    // source tree that supplied them.
    EXPECT_EQ(info.pages[0].width, 300);
    EXPECT_EQ(info.pages[0].height, 500);
    EXPECT_EQ(info.pages[0].rotation, 90);
}

TEST_F(PdfSplitterTest, EachCallWritesItsOwnPartFile)
{
    PdfFixture f;
    f.pages = 2;
    const QString source = WritePdf(dir.file("a.pdf"), f);
    // Left by an earlier merge in a reused folder: must stay as it is.
    const QString earlier = dir.write("parts/part-0001.pdf", "earlier");

    const QString first = SplitOne(source, "1");
    const QString second = SplitOne(source, "2");
    EXPECT_NE(first, second);
    EXPECT_NE(first, earlier);
    EXPECT_EQ(ReadAll(earlier), "earlier");
    EXPECT_EQ(PageMarks(first), Marks{"A1"});
    EXPECT_EQ(PageMarks(second), Marks{"A2"});
}

TEST_F(PdfSplitterTest, OnlyOptionOneIsKnown)
{
    EXPECT_EQ(splitter->SetSplitOption(1), S_OK);
    // Zero, the next value and a negative value are all refused.
    for (int option : {0, 2, -1})
        EXPECT_EQ(splitter->SetSplitOption(option), E_INVALIDARG) << option;
}

TEST_F(PdfSplitterTest, RefusesBadPageLists)
{
    PdfFixture f;
    f.pages = 3;
    const QString source = WritePdf(dir.file("a.pdf"), f);
    // Empty lists, pages out of range for a 3-page file, empty items, spaces, ranges, signs,
    // letters, and numbers too large for a 32-bit int (2147483648 is one past its maximum) must
    // all be refused.
    for (const char* pages : {"", "0", "4", "1,,2", ",1", "1,", " 1", "1 ,2", "1-3", "+1", "x",
                              "99999999999", "2147483648"}) {
        SdkArray files;
        EXPECT_EQ(splitter->SplitPages(source, pages, parts, {}, files), E_INVALIDARG)
            << '"' << pages << '"';
        EXPECT_TRUE(files.elements.isEmpty()) << pages;
    }
    // A refusal writes no file at all.
    EXPECT_TRUE(PartFolderEntries().isEmpty());
}

TEST_F(PdfSplitterTest, FailuresCarryTheirCode)
{
    PdfFixture f;
    f.pages = 2;
    const QString source = WritePdf(dir.file("a.pdf"), f);
    const QString notPdf = dir.write("not.pdf", "this is no PDF file\n");
    f.encryption = PdfEncryption::R6;
    f.userPassword = "user";
    f.ownerPassword = "owner";
    const QString locked = WritePdf(dir.file("locked.pdf"), f);

    struct Case
    {
        QString source;
        QString folder;
        QString password;
        HRESULT code;
    } cases[] = {
        {dir.file("missing.pdf"), parts, {}, E_FILE_NOT_FOUND},
        {source, dir.file("no-such-folder"), {}, E_PATH_NOT_FOUND},
        {source, source, {}, E_PATH_NOT_FOUND},
        {notPdf, parts, {}, E_BAD_FORMAT},
        {locked, parts, {}, E_INVALID_PASSWORD},
        {locked, parts, "wrong", E_INVALID_PASSWORD},
    };
    // A file given as the target folder fails like a missing folder, and a locked source fails the
    // same way without a password and with a wrong one.
    for (const auto& c : cases) {
        SdkArray files;
        EXPECT_EQ(splitter->SplitPages(c.source, "1", c.folder, c.password, files), c.code)
            << c.source.toStdString() << " into " << c.folder.toStdString();
        EXPECT_TRUE(files.elements.isEmpty());
    }
    // None of these failures may leave a part in the folder.
    EXPECT_TRUE(PartFolderEntries().isEmpty());
}

TEST_F(PdfSplitterTest, WholeFileInOrderMakesAnEqualPart)
{
    PdfFixture f;
    f.pages = 3;
    f.linkAndField = true;
    const QString source = WritePdf(dir.file("a.pdf"), f);
    const QString part = SplitOne(source, "1,2,3");
    EXPECT_EQ(PageMarks(part), (Marks{"A1", "A2", "A3"}));
    // linkTarget is a zero-based page index: 2 is the third page, so the copied part still leads
    // to A3.
    EXPECT_EQ(ReadPdf(part).pages[0].linkTarget, 2);
    // Not all pages, or not in order: written anew.
    EXPECT_EQ(PageMarks(SplitOne(source, "1,3,2")), (Marks{"A1", "A3", "A2"}));
    // A repeated page also breaks the whole-file case even when every page is present in order.
    EXPECT_EQ(PageMarks(SplitOne(source, "1,2,3,3")), (Marks{"A1", "A2", "A3", "A3"}));
}

// A part lives only until the merger reads it: written fast, its streams
// as they stand in the source and no object streams, and still read back
// whole. The merged output is packed again.
TEST_F(PdfSplitterTest, PartsAreWrittenPlainAndReadBackWhole)
{
    PdfFixture f;
    f.pages = 3;
    f.linkAndField = true;
    const QString plain = WritePdf(dir.file("plain.pdf"), f);
    // The source packed, with one stream compressed and one not.
    const QString source = dir.file("packed.pdf");
    std::string rawContent;
    {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(plain).constData());
        // Page 2 gets a new stream with no filter, while page 1 keeps its compressed one, as the
        // assertion after the write checks.
        QPDFObjectHandle page = pdf.getAllPages().at(1);
        page.replaceKey("/Contents",
                        pdf.newStream("BT /F1 24 Tf 20 20 Td (FOLVANE-MARK A2) Tj ET\n"));
        // The writer keeps the name's pointer until it has written.
        const QByteArray name = QFile::encodeName(source);
        QPDFWriter writer(pdf, name.constData());
        // Packing objects into object streams puts /ObjStm into the source, so the part can be
        // shown to drop it.
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(false);
        writer.write();
    }
    // Returns a page's /Filter, unparsed, together with its raw undecoded bytes; equal pairs mean
    // the stream was carried over unchanged.
    auto contentOf = [](const QString& path, size_t index) {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle page = pdf.getAllPages().at(index);
        QPDFObjectHandle contents = page.getKey("/Contents");
        auto data = contents.getRawStreamData();
        return std::make_pair(contents.getDict().getKey("/Filter").unparse(),
                              std::string(reinterpret_cast<const char*>(data->getBuffer()),
                                          data->getSize()));
    };
    ASSERT_TRUE(ReadAll(source).contains("/ObjStm"));
    ASSERT_EQ(contentOf(source, 0).first, "/FlateDecode");

    const QString part = SplitOne(source, "2,1");
    const QByteArray bytes = ReadAll(part);
    // The part is written with no object streams.
    EXPECT_FALSE(bytes.contains("/ObjStm"));
    // Page 1 compressed and page 2 not, byte for byte as in the source.
    EXPECT_EQ(contentOf(part, 0), contentOf(source, 1));
    EXPECT_EQ(contentOf(part, 1), contentOf(source, 0));
    // A missing /Filter key unparses as "null", so this shows the unfiltered stream stayed
    // unfiltered.
    EXPECT_EQ(contentOf(part, 0).first, "null");
    std::string out;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, part, {}, &out)) << out;

    // Read back from its file: merged on a thread that is not the splitter's.
    std::shared_ptr<IPdfMerger> merger;
    ASSERT_EQ(CreateSdkObject(CLSID_PdfMerger, merger), S_OK);
    SdkArray files;
    files.elementType = SdkArray::ElementType::Variant;
    files.elements.append(part);
    const QString merged = dir.file("merged.pdf");
    HRESULT hr = E_FAIL;
    // The lambda captures hr by reference; join() returns before hr is read, so no other
    // synchronisation is needed.
    std::thread([&] { hr = merger->MergeFiles(files, merged); }).join();
    ASSERT_EQ(hr, S_OK);
    const PdfInfo info = ReadPdf(merged);
    ASSERT_EQ(PageMarks(merged), (Marks{"A2", "A1"}));
    // The A1 page keeps its two annotations, the link and the field widget.
    EXPECT_EQ(info.pages[1].annotations, 2);
    EXPECT_EQ(info.pages[1].fields, std::vector<std::string>{"fieldA"});
    EXPECT_TRUE(info.privateKeys.empty());
    // The merged output is packed again: object streams, and a compressed first page.
    EXPECT_TRUE(ReadAll(merged).contains("/ObjStm"));
    EXPECT_EQ(contentOf(merged, 0).first, "/FlateDecode");
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, merged, {}, &out)) << out;
}

TEST_F(PdfSplitterTest, DamagedSourcesFailOrGiveSoundParts)
{
    // A wrong cross-reference offset: readable after recovery, with warnings.
    PdfFixture f;
    f.pages = 3;
    QByteArray bytes = ReadAll(WritePdf(dir.file("sound.pdf"), f));
    const qsizetype at = bytes.lastIndexOf("startxref");
    ASSERT_GT(at, 0);
    // Everything from the last startxref on is replaced, so the trailer points at a wrong offset
    // while the objects stay intact.
    bytes.replace(at, bytes.size() - at, "startxref\n17\n%%EOF\n");
    const QString badXref = dir.write("bad-xref.pdf", bytes);
    struct Case
    {
        const char* name;
        QString path;
        const char* pages;
    } cases[] = {
        {"cut early", WriteTruncatedPdf(dir.file("early.pdf"), 900), "1"},
        {"bad cross-reference offset", badXref, "2"},
        {"bad cross-reference offset, all pages", badXref, "1,2,3"},
        {"page missing", WriteMissingPagePdf(dir.file("missing.pdf")), "1,2"},
        {"page missing, asked for", WriteMissingPagePdf(dir.file("missing2.pdf")), "3"},
        {"cyclic tree", WriteCyclicPageTreePdf(dir.file("cyclic.pdf")), "1"},
        {"no pages", WriteEmptyPageTreePdf(dir.file("empty.pdf")), "1"},
        {"garbage", WriteGarbagePdf(dir.file("garbage.pdf"), true), "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SdkArray files;
        const HRESULT hr = splitter->SplitPages(c.path, c.pages, parts, {}, files);
        // A damaged source may be refused, but then no part name may come back.
        if (Failed(hr)) {
            EXPECT_TRUE(files.elements.isEmpty());
            continue;
        }
        // A split that succeeds must give exactly one part, and that part must pass qpdf's check.
        ASSERT_EQ(files.elements.size(), 1);
        std::string out;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, files.elements.front().toString(), {}, &out))
            << out;
    }
    // Only sound parts stay in the folder.
    for (const QString& name : PartFolderEntries())
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, QDir(parts).filePath(name))) << name.toStdString();
}

struct PasswordCase
{
    PdfEncryption encryption;
    const char* password;
};

class PdfSplitterPasswords : public PdfSplitterTest,
                             public ::testing::WithParamInterface<PasswordCase>
{};

TEST_P(PdfSplitterPasswords, OpensWithPasswordAndWritesPartsUnencrypted)
{
    PdfFixture f;
    f.pages = 3;
    f.encryption = GetParam().encryption;
    f.userPassword = "user";
    f.ownerPassword = "owner";
    // A copy restriction on the source must not stop the split, whether it opens with the user or
    // the owner password.
    f.allowCopy = false;
    const QString source = WritePdf(dir.file("locked.pdf"), f);
    const QByteArray before = ReadAll(source);

    // Some pages, and all of them in order.
    for (const char* pages : {"2,3", "1,2,3"}) {
        SCOPED_TRACE(pages);
        const QString part = SplitOne(source, pages, GetParam().password);
        const PdfInfo info = ReadPdf(part);
        ASSERT_TRUE(info.opened) << info.error;
        EXPECT_FALSE(info.encrypted);
        // The page count is the number of commas plus one: "2,3" gives 2 pages, "1,2,3" gives 3.
        EXPECT_EQ(info.pages.size(), QString(pages).count(',') + 1u);
        // Both lists end with page 3, so the last mark is A3 in each case.
        EXPECT_EQ(info.pages.back().mark, "A3");
    }
    // Decrypting to read must not rewrite the locked source.
    EXPECT_EQ(ReadAll(source), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, PdfSplitterPasswords,
                         ::testing::Values(PasswordCase{PdfEncryption::R4Aes, "user"},
                                           PasswordCase{PdfEncryption::R4Aes, "owner"},
                                           PasswordCase{PdfEncryption::R6, "user"},
                                           PasswordCase{PdfEncryption::R6, "owner"}),
                         [](const auto& info) {
                             // Builds test names such as "R6_owner" from only letters, digits and
                             // underscores, as gtest requires for parameter names.
                             return std::string(info.param.encryption == PdfEncryption::R6
                                                    ? "R6_"
                                                    : "R4_") +
                                    info.param.password;
                         });

TEST_F(PdfSplitterTest, NonAsciiPasswordOfOlderEncryption)
{
    // Older encryption holds the password in PDFDocEncoding; the caller has
    // it as text.
    PdfFixture f;
    f.encryption = PdfEncryption::R4Aes;
    f.userPassword = QString::fromUtf8("\xC3\xA9t\xC3\xA9");
    f.ownerPassword = "owner";
    const QString source = WritePdf(dir.file("latin.pdf"), f);
    // The fixture reader, given the password as text, cannot open the file, so the split below
    // passes only if the splitter converts the text itself.
    ASSERT_FALSE(ReadPdf(source, f.userPassword).opened);
    EXPECT_EQ(PageMarks(SplitOne(source, "1", f.userPassword)), Marks{"A1"});
}

TEST_F(PdfSplitterTest, SharedResourcesAreCopiedOnceAndTrimmed)
{
    PdfFixture f;
    f.pages = 4;
    f.sharedResourceDictionary = true; // one font per page, all in one dictionary
    const QString source = WritePdf(dir.file("shared.pdf"), f);

    // Each page keeps only the font it uses.
    EXPECT_EQ(ReadPdf(SplitOne(source, "2")).fontObjects, 1);
    // Pages 4 and 2 use two different fonts; the two copies of page 4 share one, giving two font
    // objects.
    EXPECT_EQ(ReadPdf(SplitOne(source, "4,2,4")).fontObjects, 2);
    const QString all = SplitOne(source, "1,2,3,4");
    // Each of the four pages uses its own font from the shared dictionary, so all four are kept
    // and none is duplicated.
    EXPECT_EQ(ReadPdf(all).fontObjects, 4);
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, all));
}

TEST_F(PdfSplitterTest, LinksAndFieldsKeepWorking)
{
    PdfFixture f;
    f.letter = 'B';
    f.pages = 3;
    f.linkAndField = true; // page 1 links to page 3 and holds "fieldB"
    const QString source = WritePdf(dir.file("b.pdf"), f);
    // linkAndField stays set, so the three sources differ only in how the link names its
    // destination.
    f.namedLink = true; // the same link through a named destination
    const QString named = WritePdf(dir.file("named.pdf"), f);
    f.namedLinkDictionary = true; // the name leads to a dictionary holding it
    const QString namedDict = WritePdf(dir.file("named-dict.pdf"), f);

    struct Case
    {
        QString source;
        const char* pages;
        int linkPage;   // index of the page with the link
        int linkTarget; // where the link must lead; -1 when page 3 is not kept
    } cases[] = {
        {source, "1,2,3", 0, 2},  {source, "3,1", 1, 0},    {source, "1,2", 0, -1},
        {named, "3,1", 1, 0},     {named, "1,3", 0, 1},     {named, "1,2", 0, -1},
        {namedDict, "3,1", 1, 0}, {namedDict, "1,3", 0, 1}, {namedDict, "1,2", 0, -1},
    };
    // With "3,1", source page 1 lands at index 1 and its target, page 3, at index 0; with "1,2"
    // the target is not kept, so the link leads nowhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString() + " " + c.pages);
        const QString part = SplitOne(c.source, c.pages);
        const PdfInfo info = ReadPdf(part);
        ASSERT_TRUE(info.opened) << info.error;
        EXPECT_EQ(info.pages[c.linkPage].annotations, 2);
        EXPECT_EQ(info.pages[c.linkPage].linkTarget, c.linkTarget);
        EXPECT_EQ(info.pages[c.linkPage].fields, std::vector<std::string>{"fieldB"});
        // The field's value appears once in the part, not once per page that was kept.
        EXPECT_EQ(info.fieldValues, std::vector<std::string>{"fieldB=value B"});
        std::string out;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, part, {}, &out)) << out;
    }
}

TEST_F(PdfSplitterTest, RepeatedPageGetsAnnotationsOfItsOwn)
{
    PdfFixture f;
    f.letter = 'B';
    f.pages = 2;
    f.linkAndField = true;
    const QString part = SplitOne(WritePdf(dir.file("b.pdf"), f), "1,2,1");
    const PdfInfo info = ReadPdf(part);
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_EQ(PageMarks(part), (Marks{"B1", "B2", "B1"}));
    EXPECT_EQ(info.pages[0].annotations, 2);
    EXPECT_EQ(info.pages[2].annotations, 2);
    // Both copies of B1 lead to index 1, the single B2 page.
    EXPECT_EQ(info.pages[0].linkTarget, 1);
    EXPECT_EQ(info.pages[2].linkTarget, 1);
    ASSERT_EQ(info.pages[0].fields.size(), 1u);
    ASSERT_EQ(info.pages[2].fields.size(), 1u);
    // Two widgets on two pages: one field each, not one shared annotation.
    EXPECT_NE(info.pages[0].fields, info.pages[2].fields);
    std::string out;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, part, {}, &out)) << out;
}

} // namespace
