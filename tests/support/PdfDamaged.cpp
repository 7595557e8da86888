/*
 * Builds PDF test files and writes them to disk. Well-formed documents go through qpdf:
 * SizedPdfBytes lays out pages that carry marker squares, WriteWithQpdf serialises them, and the
 * truncating writers cut the resulting bytes. Broken or unusual page trees are written out as
 * object strings, which RawPdf numbers in the order given and indexes. Each public writer ends in
 * WriteBytes, which returns the path, or an empty string when the file cannot be opened or fully
 * written.
 */
#include "tests/support/PdfDamaged.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

namespace {

// Truncate matters when the path already holds a longer file: without it, old bytes would remain
// past the new end.
QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Trims the six decimals of std::to_string. 1.5 gives "1.500000" and then "1.5"; 612 gives "612."
// and then "612", because the check below drops the bare point.
std::string Number(double v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// The side is a quarter of the shorter edge. For 612 x 792 at the origin the side is 153, both
// squares start at y 639, the black one at x 0 and the 0.5 grey one at x 459.
std::string MarkerContent(const PdfPageSpec& spec)
{
    const double side = std::min(spec.width, spec.height) / 4;
    const double top = spec.y0 + spec.height - side;
    const std::string s = Number(side);
    return "0 g " + Number(spec.x0) + " " + Number(top) + " " + s + " " + s + " re f\n" + "0.5 g " +
           Number(spec.x0 + spec.width - side) + " " + Number(top) + " " + s + " " + s + " re f\n";
}

// Writes numbered objects with a correct cross-reference table, for trees
// that a PDF library would refuse to write or would mend while writing.
QByteArray RawPdf(const std::vector<std::string>& objects)
{
    // Object i becomes number i + 1. So the catalog must come first to match /Root 1 0 R, and
    // references inside the strings must use these numbers.
    std::string out = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is recorded before appending, so it points at the object's "N 0 obj" line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Entry 0 heads the free list, which is why /Size is objects.size() + 1.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        // Each entry is exactly 20 bytes, as the table format requires; the 21st byte holds the
        // terminator.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\n";
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return QByteArray::fromStdString(out);
}

std::string PageObject(int parent, int contents)
{
    return "<< /Type /Page /Parent " + std::to_string(parent) +
           " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(contents) + " 0 R >>";
}

std::string StreamObject(const std::string& data)
{
    // /Length counts only the data; the newline before endstream is not part of it.
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

QByteArray WriteWithQpdf(QPDF& pdf, bool objectStreams = false)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // A static /ID makes repeated runs give identical bytes.
    writer.setStaticID(true);
    if (objectStreams)
        writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    // The writer hands the buffer to the caller, and unique_ptr frees it after the copy.
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

} // namespace

QByteArray SizedPdfBytes(const std::vector<PdfPageSpec>& pages, bool objectStreams)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper helper(pdf);
    for (const PdfPageSpec& spec : pages) {
        auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
        page.replaceKey("/MediaBox",
                        QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                            spec.x0, spec.y0, spec.x0 + spec.width, spec.y0 + spec.height)));
        if (spec.rotation != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotation));
        // A crop box is written only when it has exactly four values, each rounded to two
        // decimals.
        if (spec.cropBox.size() == 4) {
            auto crop = QPDFObjectHandle::newArray();
            for (double v : spec.cropBox)
                crop.appendItem(QPDFObjectHandle::newReal(v, 2));
            page.replaceKey("/CropBox", crop);
        }
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, MarkerContent(spec)));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    return WriteWithQpdf(pdf, objectStreams);
}

QString WriteSizedPdf(const QString& path, const std::vector<PdfPageSpec>& pages)
{
    return WriteBytes(path, SizedPdfBytes(pages));
}

QString WriteEmptyPageTreePdf(const QString& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    return WriteBytes(path, WriteWithQpdf(pdf));
}

QString WriteTruncatedPdf(const QString& path, int keepBytes)
{
    // Three default 612 x 792 pages. A negative keepBytes gives an empty file, and one past the
    // size gives the whole file.
    const QByteArray whole = SizedPdfBytes({{}, {}, {}});
    return WriteBytes(path, whole.left(std::clamp<qsizetype>(keepBytes, 0, whole.size())));
}

QString WriteCutCompressedPdf(const QString& path, int pages, int percent)
{
    const QByteArray whole = SizedPdfBytes(std::vector<PdfPageSpec>(std::size_t(pages)), true);
    // Rounds down: 1000 bytes at 33 percent keeps 330.
    return WriteBytes(path, whole.left(whole.size() * std::clamp(percent, 0, 100) / 100));
}

QString WriteGarbagePdf(const QString& path, bool withHeader, int size)
{
    QByteArray bytes = withHeader ? QByteArray("%PDF-1.7\n") : QByteArray();
    // A fixed linear congruential sequence: the same garbage every run.
    std::uint32_t state = 0x2545f491u;
    // A size no larger than the header adds nothing and leaves just the header.
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes.append(static_cast<char>(state >> 24));
    }
    return WriteBytes(path, bytes);
}

QString WriteMissingPagePdf(const QString& path, int claimedPages)
{
    const std::string content = "0 g 0 0 100 100 re f";
    // Pages 3 and 4 share content object 5; only /Count claims more than the two kids.
    return WriteBytes(path, RawPdf({
                                "<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count " +
                                    std::to_string(claimedPages) + " >>",
                                PageObject(2, 5),
                                PageObject(2, 5),
                                StreamObject(content),
                            }));
}

QString WriteCyclicPageTreePdf(const QString& path)
{
    const std::string content = "0 g 0 0 100 100 re f";
    // Object 2 lists itself among its kids, so walking down from the root reaches the root again,
    // while /Count says 2 and object 3 is the only page.
    return WriteBytes(path, RawPdf({
                                "<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                                PageObject(2, 4),
                                StreamObject(content),
                            }));
}

QString WriteInheritedBoxPdf(const QString& path, bool cropBox)
{
    // Page 3 has neither /MediaBox nor /Rotate, so both come from object 2. Its square covers x
    // 0..100 and y 300..400, the top-left corner of the unrotated box. The crop box keeps x
    // 50..250, so only the square's right half shows.
    return WriteBytes(path, RawPdf({
                                "<< /Type /Catalog /Pages 2 0 R >>",
                                std::string("<< /Type /Pages /Kids [3 0 R] /Count 1 "
                                            "/MediaBox [0 0 300 400] /Rotate 90 ") +
                                    (cropBox ? "/CropBox [50 0 250 400] >>" : ">>"),
                                "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
                                StreamObject("0 g 0 300 100 100 re f"),
                            }));
}

QString WriteNestedPageTreePdf(const QString& path)
{
    // Built first but listed last, so it becomes object 9. The nodes are objects 3 and 4 and the
    // pages are 5 to 8, matching the references below.
    const std::string content = StreamObject("0 g 0 0 50 50 re f");
    return WriteBytes(path,
                      RawPdf({
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R 4 0 R 8 0 R] /Count 4 "
                          "/MediaBox [0 0 300 400] /Rotate 90 >>",
                          "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 "
                          "/MediaBox [0 0 500 600] >>",
                          "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 1 >>",
                          "<< /Type /Page /Parent 3 0 R /Contents 9 0 R >>",
                          "<< /Type /Page /Parent 3 0 R /Rotate 0 /Contents 9 0 R >>",
                          "<< /Type /Page /Parent 4 0 R /Contents 9 0 R >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [10 20 110 220] /Rotate 180 "
                          "/Contents 9 0 R >>",
                          content,
                      }));
}

QString WriteDeepPageTreePdf(const QString& path, int depth)
{
    // Objects: 1 catalog, 2 .. depth + 1 the chain of nodes, then the page
    // and its content.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    // For depth 3: nodes 2, 3 and 4 each point to the next, node 4 points to page 5, and the
    // page's content is object 6.
    const int page = depth + 2;
    for (int i = 0; i < depth; ++i) {
        const int self = i + 2;
        const int kid = i + 1 < depth ? self + 1 : page;
        std::string node = "<< /Type /Pages /Kids [" + std::to_string(kid) + " 0 R] /Count 1";
        // Only the top node holds the media box and has no /Parent; each lower node names the one
        // above it.
        if (i == 0)
            node += " /MediaBox [0 0 200 100]";
        else
            node += " /Parent " + std::to_string(self - 1) + " 0 R";
        objects.push_back(node + " >>");
    }
    objects.push_back("<< /Type /Page /Parent " + std::to_string(depth + 1) + " 0 R /Contents " +
                      std::to_string(page + 1) + " 0 R >>");
    objects.push_back(StreamObject("0 g 0 0 50 50 re f"));
    return WriteBytes(path, RawPdf(objects));
}

QString WriteTransparentPdf(const QString& path, bool pageGroup)
{
    // Form content: GS1 (object 7) sets 50 % opacity with Multiply, and blue fills x 100..200.
    const std::string group = "/GS1 gs 0 0 1 rg 100 0 100 100 re f";
    // Objects 5 to 7 are the form, GS0 and GS1. The q ... Q pair limits GS0 to the red square, so
    // the form draws under its own GS1 only. With pageGroup, GS0 is set again for the green band
    // at y 80..100. The form's dictionary is written inline because of its extra keys, so /Length
    // comes from group.size().
    return WriteBytes(
        path,
        RawPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R ") +
                (pageGroup ? "/Group << /S /Transparency /CS /DeviceRGB >> " : "") +
                "/Resources << /ExtGState << /GS0 6 0 R >> /XObject << /G0 5 0 R >> >> >>",
            StreamObject(std::string("q /GS0 gs 1 0 0 rg 0 0 100 100 re f Q /G0 Do") +
                         (pageGroup ? " /GS0 gs 0 1 0 rg 0 80 200 20 re f" : "")),
            "<< /Type /XObject /Subtype /Form /BBox [0 0 200 100] "
            "/Group << /S /Transparency /I true >> "
            "/Resources << /ExtGState << /GS1 7 0 R >> >> /Length " +
                std::to_string(group.size()) + " >>\nstream\n" + group + "\nendstream",
            "<< /Type /ExtGState /ca 0.5 >>",
            "<< /Type /ExtGState /ca 0.5 /BM /Multiply >>",
        }));
}

} // namespace testsupport
