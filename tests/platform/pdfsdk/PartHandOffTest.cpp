// The splitter and the merger of one process together: sources kept open
// between splits, parts handed to the merger in memory, and the files on
// disk taking over whenever they changed in between.

#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

using namespace pdfsdk;
using namespace testsupport;

namespace {

using Marks = std::vector<std::string>;

// Pages marked "<letter><page>" that all draw one image of 2 x `rows`
// pixels, kept in one stream; `padding` bytes of comment in every content.
QString WriteImagePdf(const QString& path, char letter, int pages, int rows = 2, int padding = 0)
{
    QPDF pdf;
    pdf.emptyPDF();
    auto image = pdf.newStream(std::string(6 * rows, letter));
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(2));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(rows));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    auto font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));

    QPDFPageDocumentHelper helper(pdf);
    for (int p = 1; p <= pages; ++p) {
        auto resources = QPDFObjectHandle::newDictionary();
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        resources.replaceKey("/XObject", xobjects);
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents",
                        pdf.newStream("q 10 0 0 10 0 0 cm /Im0 Do Q BT /F1 12 Tf (FOLVANE-MARK " +
                                      std::string(1, letter) + std::to_string(p) + ") Tj ET\n%" +
                                      std::string(padding, letter)));
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The writer keeps the name's pointer until it has written.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.setCompressStreams(false); // as large as asked for
    writer.write();
    return path;
}

int ImageStreams(const QString& path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int n = 0;
    for (auto& h : pdf.getAllObjects())
        if (h.isStream() && h.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            ++n;
    return n;
}

class PartHandOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
        ASSERT_EQ(CreateSdkObject(CLSID_PdfMerger, merger), S_OK);
        parts = dir.mkdir("parts");
    }

    QString Split(const QString& source, const char* pages, const QString& password = {})
    {
        SdkArray files;
        EXPECT_EQ(splitter->SplitPages(source, pages, parts, password, files), S_OK);
        return files.elements.size() == 1 ? files.elements.front().toString() : QString();
    }

    // Merges `files` into a new output and returns its path.
    QString Merge(const QStringList& files)
    {
        SdkArray array;
        array.elementType = SdkArray::ElementType::Variant;
        for (const QString& f : files)
            array.elements.append(f);
        const QString out = dir.file(QString("out-%1.pdf").arg(++outputs));
        EXPECT_EQ(merger->MergeFiles(array, out), S_OK);
        return out;
    }

    TempDir dir;
    QString parts;
    int outputs = 0;
    std::shared_ptr<IPdfSplitter> splitter;
    std::shared_ptr<IPdfMerger> merger;
};

TEST_F(PartHandOffTest, SharedStreamsOfOneSourceAreWrittenOnce)
{
    const QString s = WriteImagePdf(dir.file("s.pdf"), 'S', 3);
    const QString t = WriteImagePdf(dir.file("t.pdf"), 'T', 2);
    struct Step
    {
        QString source;
        const char* pages;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Marks marks;
    } cases[] = {
        {"source again after another", {{s, "1"}, {t, "1"}, {s, "2"}}, {"S1", "T1", "S2"}},
        {"whole file first",
         {{s, "1,2,3"}, {t, "2"}, {s, "3,1"}},
         {"S1", "S2", "S3", "T2", "S3", "S1"}},
        {"whole file twice", {{t, "1,2"}, {s, "2"}, {t, "1,2"}}, {"T1", "T2", "S2", "T1", "T2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (const auto& step : c.steps)
            files << Split(step.source, step.pages);
        const QString out = Merge(files);
        EXPECT_EQ(PageMarks(out), c.marks);
        EXPECT_EQ(ImageStreams(out), 2); // one of each source
        std::string check;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
    }
}

TEST_F(PartHandOffTest, FilesChangedAfterTheSplitAreReadFromDisk)
{
    const QString s = WriteImagePdf(dir.file("s.pdf"), 'S', 2);

    // A part file replaced by another document: the file counts.
    const QString replaced = Split(s, "2");
    WriteImagePdf(replaced, 'R', 1);
    EXPECT_EQ(PageMarks(Merge({replaced})), Marks{"R1"});

    // The source rewritten after its part was made: the part in memory would
    // read its data from the new file; the part file still holds the pages.
    // Larger than any read buffer, so the new bytes are what would be read.
    const QString t = WriteImagePdf(dir.file("t.pdf"), 'T', 3, 10000, 50000);
    const QString part = Split(t, "3,1");
    WriteImagePdf(t, 'U', 4, 20000, 70000);
    const QString out = Merge({part});
    EXPECT_EQ(PageMarks(out), (Marks{"T3", "T1"}));
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
}

TEST_F(PartHandOffTest, SplitterReadsAChangedSourceAnew)
{
    const QString s = WriteImagePdf(dir.file("s.pdf"), 'S', 2);
    EXPECT_EQ(PageMarks(Split(s, "2")), Marks{"S2"});
    WriteImagePdf(s, 'V', 3);
    EXPECT_EQ(PageMarks(Split(s, "2,3")), (Marks{"V2", "V3"}));
}

TEST_F(PartHandOffTest, KeptSourceStillAsksForItsPassword)
{
    PdfFixture f;
    f.pages = 2;
    f.encryption = PdfEncryption::R6;
    f.userPassword = "user";
    f.ownerPassword = "owner";
    const QString locked = WritePdf(dir.file("locked.pdf"), f);
    EXPECT_EQ(PageMarks(Split(locked, "1", "user")), Marks{"A1"});
    SdkArray files;
    EXPECT_EQ(splitter->SplitPages(locked, "2", parts, {}, files), E_INVALID_PASSWORD);
    EXPECT_EQ(splitter->SplitPages(locked, "2", parts, "wrong", files), E_INVALID_PASSWORD);
    EXPECT_TRUE(files.elements.isEmpty());
}

// Sources kept between splits and parts offered to a merger that never took
// them go with the objects: each would keep its source file open.
TEST_F(PartHandOffTest, NothingStaysOpenOnceTheObjectsGo)
{
    const QString s = WriteImagePdf(dir.file("s.pdf"), 'S', 3);
    const QString t = WriteImagePdf(dir.file("t.pdf"), 'T', 2);
    const QString merged[] = {Split(s, "1"), Split(t, "1,2"), Split(s, "3")};
    Split(t, "2"); // never merged
    Merge({merged[0], merged[1], merged[2]});
    splitter.reset();
    merger.reset();
    EXPECT_EQ(dir.openFiles(), std::vector<std::string>{});
}

} // namespace
