// Which copies the merger's resource de-duplication takes for one: only
// streams whose dictionaries (their length aside) and data are equal, byte
// for byte, and objects that are equal once the copies they refer to are one.

#include "platform/pdfsdk/ResourceDeduplicator.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

using pdfsdk::DeduplicateResources;

namespace {

// 4000 equal bytes: the base that each variant below changes in exactly one place.
const std::string kData(4000, 'x');

// A page of its own for every image; each image a stream of `data` with
// `dictionary`.
struct TwoImages
{
    // Builds a fresh two-page document, page 0 drawing the first image and page 1 the second.
    // images keeps the handles as created, so their dictionaries can be read before de-duplication
    // changes what a page draws.
    TwoImages(const std::string& dictionary1, const std::string& data1,
              const std::string& dictionary2, const std::string& data2)
    {
        pdf.emptyPDF();
        images[0] = Add(dictionary1, data1);
        images[1] = Add(dictionary2, data2);
    }

    // Copies each key of the parsed dictionary onto the new stream's own dictionary, so a stale
    // /Length lands there exactly as written. It then appends an indirect page at the end (false)
    // whose /Im0 is that stream and whose content draws it across the page.
    QPDFObjectHandle Add(const std::string& dictionary, const std::string& data)
    {
        auto image = pdf.newStream(data);
        auto dict = QPDFObjectHandle::parse(dictionary);
        for (const auto& key : dict.getKeys())
            image.getDict().replaceKey(key, dict.getKey(key));
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] "
                                            "/Resources << /XObject << >> >> >>");
        page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
        page.replaceKey("/Contents", pdf.newStream("q 100 0 0 100 0 0 cm /Im0 Do Q"));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)),
                                            false);
        return image;
    }

    // The image page `index` draws after the de-duplication.
    QPDFObjectHandle Drawn(int index)
    {
        // Read from the page again, since de-duplication may point /Im0 at the other page's
        // stream; an equal getObjGen means both pages draw one object.
        QPDFObjectHandle page = pdf.getAllPages().at(index);
        return page.getKey("/Resources").getKey("/XObject").getKey("/Im0");
    }

    QPDF pdf;
    QPDFObjectHandle images[2];
};

// This and the "another width" dictionary both describe 4000 one-bit pixels, 40 by 100 or 80 by
// 50, each needing 500 bytes of rows, so only the dictionary tells the two apart.
constexpr const char* kImage =
    "<< /Type /XObject /Subtype /Image /Width 40 /Height 100 /ColorSpace /DeviceGray "
    "/BitsPerComponent 1 >>";

TEST(ResourceDeduplicatorTest, StreamsAreOneOnlyWhenDictionaryAndEveryByteAgree)
{
    // Variants of equal length that differ only at the last or the first byte, so a comparison
    // that skipped either end would wrongly join them.
    std::string lastByte = kData;
    lastByte.back() = 'y';
    std::string firstByte = kData;
    firstByte.front() = 'y';
    struct Case
    {
        const char* name;
        std::string dictionary2;
        std::string data2;
        bool one;
    } cases[] = {
        {"equal", kImage, kData, true},
        // The writer sets the length: a stale one does not matter.
        {"another length",
         "<< /Type /XObject /Subtype /Image /Width 40 /Height 100 /ColorSpace /DeviceGray "
         "/BitsPerComponent 1 /Length 17 >>",
         kData, true},
        // Equal data drawn otherwise: inverted, or as another size.
        {"another decode array",
         "<< /Type /XObject /Subtype /Image /Width 40 /Height 100 /ColorSpace /DeviceGray "
         "/BitsPerComponent 1 /Decode [1 0] >>",
         kData, false},
        {"another width",
         "<< /Type /XObject /Subtype /Image /Width 80 /Height 50 /ColorSpace /DeviceGray "
         "/BitsPerComponent 1 >>",
         kData, false},
        {"last byte differs", kImage, lastByte, false},
        {"first byte differs", kImage, firstByte, false},
        {"one byte longer", kImage, kData + "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoImages doc(kImage, kData, c.dictionary2, c.data2);
        // Dictionaries as text before the call; for "another length" this shows that the kept
        // stream carries the first image's dictionary, without /Length 17.
        const std::string before[] = {doc.images[0].getDict().unparse(),
                                      doc.images[1].getDict().unparse()};
        DeduplicateResources(doc.pdf);
        EXPECT_EQ(doc.Drawn(0).getObjGen() == doc.Drawn(1).getObjGen(), c.one);
        // Each page draws what it drew before.
        EXPECT_EQ(doc.Drawn(0).getRawStreamData()->getSize(), kData.size());
        EXPECT_EQ(doc.Drawn(0).getDict().unparse(), before[0]);
        // Only images kept apart leave page 1 an object of its own; a merged page 1 draws page 0's
        // stream, which is checked above.
        if (!c.one) {
            auto data = doc.Drawn(1).getRawStreamData();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()),
                                  data->getSize()),
                      c.data2);
            EXPECT_EQ(doc.Drawn(1).getDict().unparse(), before[1]);
        }
    }
}

TEST(ResourceDeduplicatorTest, EqualDataIsFoundHoweverItIsRead)
{
    // One image read from a file, in pieces, the other from memory at once.
    testsupport::TempDir dir;
    const std::string path = QFile::encodeName(dir.file("one.pdf")).toStdString();
    std::string data;
    // Numbers from i*7919 % 10007 (0, 7919, 5831 for i = 0, 1, 2) until at least 100000 bytes. The
    // result is varied digits rather than one repeated byte, so comparing the wrong pieces would
    // see a difference.
    for (int i = 0; data.size() < 100000; ++i)
        data += std::to_string(i * 7919 % 10007);
    {
        // Own scope: the document and writer are gone, and the file is complete, before it is read
        // back; the second image's data matches nothing.
        TwoImages written(kImage, data, kImage, "other");
        QPDFWriter writer(written.pdf, path.c_str());
        // No compression or decoding, so the raw stream bytes in the file are data itself, as the
        // ASSERT below checks.
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
    }
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    QPDFObjectHandle fromFile = page.getKey("/Resources").getKey("/XObject").getKey("/Im0");
    ASSERT_EQ(fromFile.getRawStreamData()->getSize(), data.size());
    QPDFObjectHandle second = pdf.getAllPages().at(1);
    QPDFObjectHandle inMemory = pdf.newStream(data);
    // A shallow copy gives the memory stream an equal dictionary of its own, so the two streams
    // agree in dictionary and data but stay separate objects.
    inMemory.replaceDict(fromFile.getDict().shallowCopy());
    second.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", inMemory);

    // Exactly one pair is equal here, and the call is expected to report 1; the copy read from the
    // file is the one kept.
    EXPECT_EQ(DeduplicateResources(pdf), 1);
    second = pdf.getAllPages().at(1);
    EXPECT_EQ(second.getKey("/Resources").getKey("/XObject").getKey("/Im0").getObjGen(),
              fromFile.getObjGen());
}

TEST(ResourceDeduplicatorTest, FontsAreOneWhenTheyAgreeDownToTheirPrograms)
{
    // "another name" changes /BaseFont and the descriptor's /FontName but not the program, so only
    // the programs may join. The "equal" fonts have separate descriptors that match only once
    // their programs are one.
    struct Case
    {
        const char* name;
        std::string baseFont2;
        std::string program2;
        bool oneFont;
        bool oneProgram;
    } cases[] = {
        {"equal", "/Alpha", kData, true, true},
        {"another name", "/Beta", kData, false, true},
        {"another program", "/Alpha", kData + "y", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPDF pdf;
        pdf.emptyPDF();
        // Each call makes new objects: an indirect descriptor with the program as /FontFile2, an
        // indirect font referring to it, and a page appended last that uses the font as /F1. Any
        // sharing afterwards comes only from de-duplication.
        auto font = [&pdf](const std::string& baseFont, const std::string& program) {
            auto descriptor = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /FontDescriptor /FontName " + baseFont + " /Flags 32 >>"));
            descriptor.replaceKey("/FontFile2", pdf.newStream(program));
            auto f = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Font /Subtype /TrueType /BaseFont " + baseFont + " >>"));
            f.replaceKey("/FontDescriptor", descriptor);
            auto page = QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 100 100] /Resources << /Font << >> >> >>");
            page.getKey("/Resources").getKey("/Font").replaceKey("/F1", f);
            QPDFPageDocumentHelper(pdf).addPage(
                QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        };
        font("/Alpha", kData);
        font(c.baseFont2, c.program2);
        DeduplicateResources(pdf);
        auto fontOf = [&pdf](int page) {
            QPDFObjectHandle h = pdf.getAllPages().at(page);
            return h.getKey("/Resources").getKey("/Font").getKey("/F1");
        };
        auto programOf = [&](int page) {
            return fontOf(page).getKey("/FontDescriptor").getKey("/FontFile2");
        };
        EXPECT_EQ(fontOf(0).getObjGen() == fontOf(1).getObjGen(), c.oneFont);
        EXPECT_EQ(programOf(0).getObjGen() == programOf(1).getObjGen(), c.oneProgram);
        // Page 1 keeps its own name and program length in every case.
        EXPECT_EQ(fontOf(1).getKey("/BaseFont").getName(), c.baseFont2);
        EXPECT_EQ(programOf(1).getRawStreamData()->getSize(), c.program2.size());
    }
}

} // namespace
