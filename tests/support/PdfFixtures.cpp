/*
 * Writes marked test PDFs with qpdf and reads PDFs back into plain structs. WritePdf makes one
 * indirect page per requested page, optionally adds a link and a form field through
 * AddLinkAndField, appends the pages to the page tree, and writes with the encryption chosen by
 * SetEncryption. ReadPdf gathers encryption state, permissions and, for each page, the mark, box,
 * rotation, annotations, link target and fields. It turns any exception into PdfInfo::error.
 * PageMarks builds on ReadPdf, and QpdfCheck runs the qpdf command-line tool.
 */
#include "tests/support/PdfFixtures.h"

#include <QFile>
#include <QProcess>

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <exception>
#include <map>
#include <regex>

namespace testsupport {

namespace {

// Page 3 of a fixture with letter 'B' is 203 x 410 points, and MarkOf('B', 3) gives "B3".
double PageWidth(int page)
{
    return 200 + page;
}

double PageHeight(char letter)
{
    return 400 + 10 * (letter - 'A');
}

std::string MarkOf(char letter, int page)
{
    return std::string(1, letter) + std::to_string(page);
}

QPDFObjectHandle Rect(double x0, double y0, double x1, double y1)
{
    auto r = QPDFObjectHandle::newArray();
    for (double v : {x0, y0, x1, y1})
        r.appendItem(QPDFObjectHandle::newReal(v, 2));
    return r;
}

// Puts a link and a text field on the first page, both in one /Annots array that replaces any the
// page had, and registers the field in the catalog's /AcroForm. The link leads to page linkToPage,
// counted from 1, or to the last page when linkToPage is 0 or less.
void AddLinkAndField(QPDF& pdf, const PdfFixture& fixture, QPDFObjectHandle font,
                     std::vector<QPDFObjectHandle>& pages)
{
    auto annots = QPDFObjectHandle::newArray();

    auto link = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] >>"));
    link.replaceKey("/Rect", Rect(10, 10, 60, 30));
    auto dest = QPDFObjectHandle::newArray();
    // at() throws std::out_of_range when linkToPage exceeds the page count, for example 5 in a
    // 3-page file.
    const size_t target =
        fixture.linkToPage > 0 ? static_cast<size_t>(fixture.linkToPage - 1) : pages.size() - 1;
    dest.appendItem(pages.at(target));
    dest.appendItem(QPDFObjectHandle::newName("/Fit"));
    if (fixture.namedLink) {
        // As many writers do: a go-to action naming an entry of the name tree.
        auto tree = QPDFObjectHandle::newDictionary();
        auto names = QPDFObjectHandle::newArray();
        // The key "last" must match the string in the link's /A /D below.
        names.appendItem(QPDFObjectHandle::newString("last"));
        QPDFObjectHandle value = dest;
        if (fixture.namedLinkDictionary) {
            value = QPDFObjectHandle::newDictionary();
            value.replaceKey("/D", dest);
        }
        names.appendItem(pdf.makeIndirectObject(value));
        tree.replaceKey("/Names", names);
        auto nameDict = QPDFObjectHandle::newDictionary();
        // Replaces any /Names in the catalog with one that holds only /Dests.
        nameDict.replaceKey("/Dests", pdf.makeIndirectObject(tree));
        pdf.getRoot().replaceKey("/Names", nameDict);
        link.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoTo /D (last) >>"));
    } else if (fixture.linkAction) {
        auto action = QPDFObjectHandle::parse("<< /S /GoTo >>");
        action.replaceKey("/D", dest);
        link.replaceKey("/A", action);
    } else {
        link.replaceKey("/Dest", dest);
    }
    annots.appendItem(link);

    const std::string letter(1, fixture.letter);
    auto appearance = QPDFObjectHandle::newStream(&pdf, "/Tx BMC BT /F1 10 Tf 2 4 Td (value " +
                                                            letter + ") Tj ET EMC\n");
    auto apDict = appearance.getDict();
    apDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    apDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    apDict.replaceKey("/BBox", Rect(0, 0, 100, 20));

    // One dictionary serves as both field and widget: /FT and /T make it a field, and /Subtype
    // /Widget makes it an annotation. /F 4 sets the print flag.
    auto widget = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /DA (/F1 10 Tf 0 g) >>"));
    widget.replaceKey("/Rect", Rect(10, 40, 110, 60));
    widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString("field" + letter));
    widget.replaceKey("/V", QPDFObjectHandle::newUnicodeString("value " + letter));
    widget.replaceKey("/P", pages.front());
    auto ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", appearance);
    widget.replaceKey("/AP", ap);
    annots.appendItem(widget);

    pages.front().replaceKey("/Annots", annots);

    auto acroForm = QPDFObjectHandle::newDictionary();
    auto fields = QPDFObjectHandle::newArray();
    fields.appendItem(widget);
    acroForm.replaceKey("/Fields", fields);
    acroForm.replaceKey("/DA", QPDFObjectHandle::newString("/F1 10 Tf 0 g"));
    // The form's default resources reuse the caller's font under /F1, the name that the /DA
    // strings use.
    auto dr = QPDFObjectHandle::parse("<< /Font << >> >>");
    dr.getKey("/Font").replaceKey("/F1", font);
    acroForm.replaceKey("/DR", dr);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(acroForm));
}

// With None the writer stays unencrypted. The fixed true arguments grant the permissions
// PdfFixture has no switch for, and printing is either full or none.
void SetEncryption(QPDFWriter& writer, const PdfFixture& f)
{
    // Revision 6 takes UTF-8 passwords, the older forms PDFDocEncoding.
    auto encode = [&f](const QString& password) {
        const std::string utf8 = password.toStdString();
        return f.encryption == PdfEncryption::R6 ? utf8 : QUtil::utf8_to_pdf_doc(utf8);
    };
    const std::string user = encode(f.userPassword);
    const std::string owner = encode(f.ownerPassword);
    const auto print = f.allowPrint ? qpdf_r3p_full : qpdf_r3p_none;
    switch (f.encryption) {
    case PdfEncryption::None:
        break;
    case PdfEncryption::R4Aes:
        writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), true, f.allowCopy,
                                                 true, f.allowAnnotate, f.allowFillForms, true,
                                                 print, true, true);
        break;
    case PdfEncryption::R6:
        writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, f.allowCopy, true,
                                         f.allowAnnotate, f.allowFillForms, true, print, true);
        break;
    }
}

// Returns the 0-based index of the page a destination array starts with. It returns -1 for a
// non-array, an empty array, a direct first item, or an object that is not a known page.
int PageIndexOf(const std::map<QPDFObjGen, int>& index, QPDFObjectHandle dest)
{
    if (dest.isArray() && dest.getArrayNItems() > 0) {
        auto target = dest.getArrayItem(0);
        if (target.isIndirect()) {
            auto it = index.find(target.getObjGen());
            if (it != index.end())
                return it->second;
        }
    }
    return -1;
}

} // namespace

QString WritePdf(const QString& path, const PdfFixture& f)
{
    QPDF pdf;
    pdf.emptyPDF();
    auto newFont = [&pdf] {
        return pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    };
    // This font serves every page that lacks shared resources, and in every case it serves the
    // form's /DR. Each newFont call makes a separate font object.
    auto font = newFont();
    auto sharedResources = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Font << >> >>"));
    if (f.sharedResourceDictionary)
        for (int p = 1; p <= f.pages; ++p)
            sharedResources.getKey("/Font").replaceKey("/F" + std::to_string(p), newFont());

    std::vector<QPDFObjectHandle> pages;
    for (int p = 1; p <= f.pages; ++p) {
        const std::string mark = MarkOf(f.letter, p);
        // With shared resources, page p uses /Fp from the common dictionary, for example /F3 on
        // page 3. Otherwise each page's own dictionary maps /F1 to the one font.
        const std::string fontName = f.sharedResourceDictionary ? "/F" + std::to_string(p) : "/F1";
        auto contents = QPDFObjectHandle::newStream(
            &pdf, "BT " + fontName + " 24 Tf 20 20 Td (FOLVANE-MARK " + mark + ") Tj ET\n");
        auto page = QPDFObjectHandle::parse("<< /Type /Page >>");
        if (f.sharedResourceDictionary) {
            page.replaceKey("/Resources", sharedResources);
        } else {
            page.replaceKey("/Resources", QPDFObjectHandle::parse("<< /Font << >> >>"));
            page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        }
        page.replaceKey("/MediaBox", Rect(0, 0, PageWidth(p), PageHeight(f.letter)));
        page.replaceKey("/Contents", contents);
        const size_t i = static_cast<size_t>(p - 1);
        // If rotations is shorter than the page count, the remaining pages are unrotated; a 0
        // entry writes no /Rotate.
        if (i < f.rotations.size() && f.rotations[i] != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(f.rotations[i]));
        // Made indirect so that the link destination and /P in AddLinkAndField can refer to it
        // before it joins the page tree.
        pages.push_back(pdf.makeIndirectObject(page));
    }
    if (f.linkAndField && !pages.empty())
        AddLinkAndField(pdf, f, font, pages);

    QPDFPageDocumentHelper pageDoc(pdf);
    for (auto& page : pages)
        pageDoc.addPage(QPDFPageObjectHelper(page), false);
    // Removing the page keys makes every page inherit 300 x 500 and 90, overriding the per-page
    // sizes and rotations.
    if (f.inheritedBoxAndRotation) {
        auto tree = pdf.getRoot().getKey("/Pages");
        tree.replaceKey("/MediaBox", Rect(0, 0, 300, 500));
        tree.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        for (auto& page : pages) {
            page.removeKey("/MediaBox");
            page.removeKey("/Rotate");
        }
    }

    const QByteArray native = QFile::encodeName(path);
    QPDFWriter writer(pdf, native.constData());
    writer.setStaticID(true);
    SetEncryption(writer, f);
    // Errors from qpdf are not caught here, so path is returned only when write() returns.
    writer.write();
    return path;
}

PdfInfo ReadPdf(const QString& path, const QString& password)
{
    PdfInfo info;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        const QByteArray native = QFile::encodeName(path);
        const std::string pw = password.toStdString();
        // Failures such as a wrong password throw here; the catch below records them as opened
        // false with the message.
        pdf.processFile(native.constData(), pw.c_str());
        info.opened = true;
        int p = 0;
        // p receives the permission bits and is not used. The revision is reset to 0 for
        // unencrypted files, as PdfInfo documents.
        info.encrypted = pdf.isEncrypted(info.revision, p);
        if (!info.encrypted)
            info.revision = 0;
        info.ownerPasswordMatched = pdf.ownerPasswordMatched();
        info.allowCopy = pdf.allowExtractAll();
        info.allowPrint = pdf.allowPrintHighRes();
        info.allowAnnotate = pdf.allowModifyAnnotation();
        info.allowFillForms = pdf.allowModifyForm();

        // Maps each page object's number and generation to its 0-based position, for resolving
        // link targets.
        std::map<QPDFObjGen, int> index;
        const auto& all = pdf.getAllPages();
        for (size_t i = 0; i < all.size(); ++i)
            index[all[i].getObjGen()] = static_cast<int>(i);

        QPDFAcroFormDocumentHelper afdh(pdf);
        QPDFOutlineDocumentHelper outlines(pdf);
        static const std::regex markRe("FOLVANE-MARK ([A-Z][0-9]+)");
        for (auto page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            PdfPageInfo pi;
            std::string contents;
            Pl_String sink("contents", nullptr, contents);
            // pipeContents feeds all of the page's content streams into the string, and the first
            // mark found wins.
            page.pipeContents(&sink);
            std::smatch m;
            if (std::regex_search(contents, m, markRe))
                pi.mark = m[1];
            // The media box as the page sees it, inherited from the tree when the page has none.
            // For 10 20 110 220 the size is 100 x 200.
            auto box = page.getMediaBox();
            if (box.isRectangle()) {
                auto r = box.getArrayAsRectangle();
                pi.width = r.urx - r.llx;
                pi.height = r.ury - r.lly;
            }
            // false reads an inherited /Rotate without copying it onto the page.
            auto rotate = page.getAttribute("/Rotate", false);
            if (rotate.isInteger())
                pi.rotation = rotate.getIntValueAsInt();
            // rfind at position 0 matches only at the start of the key. Keys from all pages
            // accumulate in one list.
            auto privateKeys = [&info](QPDFObjectHandle h) {
                if (!h.isDictionary())
                    return;
                for (const auto& key : h.getKeys())
                    if (key.rfind("/Folvane", 0) == 0)
                        info.privateKeys.push_back(key);
            };
            privateKeys(page.getObjectHandle());
            auto annots = page.getAnnotations();
            pi.annotations = static_cast<int>(annots.size());
            for (auto& a : annots) {
                auto obj = a.getObjectHandle();
                privateKeys(obj);
                privateKeys(obj.getKey("/A"));
                // Tried for each link until one resolves to a page, since an unresolved link
                // leaves linkTarget at -1.
                if (pi.linkTarget < 0 && a.getSubtype() == "/Link") {
                    auto dest = obj.getKey("/Dest");
                    // A /Dest that is not an array gives way to the action's /D when the link has
                    // an action.
                    if (!dest.isArray() && obj.getKey("/A").isDictionary())
                        dest = obj.getKey("/A").getKey("/D");
                    // resolveNamedDest looks up names and strings among the document's named
                    // destinations; a dictionary result holds the actual array under /D.
                    if (dest.isName() || dest.isString())
                        dest = outlines.resolveNamedDest(dest);
                    if (dest.isDictionary())
                        dest = dest.getKey("/D");
                    pi.linkTarget = PageIndexOf(index, dest);
                }
            }
            for (auto& field : afdh.getFormFieldsForPage(page))
                pi.fields.push_back(field.getFullyQualifiedName());
            info.pages.push_back(pi);
        }
        for (auto& field : afdh.getFormFields())
            info.fieldValues.push_back(field.getFullyQualifiedName() + "=" +
                                       field.getValueAsString());
        // Counts every object in the file with /Type /Font, so fonts duplicated by a writer raise
        // the number.
        for (auto& obj : pdf.getAllObjects())
            if (obj.isDictionary() && obj.getKey("/Type").isNameAndEquals("/Font"))
                ++info.fontObjects;
    } catch (const std::exception& e) {
        info.opened = false;
        info.error = e.what();
    }
    return info;
}

std::vector<std::string> PageMarks(const QString& path, const QString& password)
{
    std::vector<std::string> marks;
    // A file that cannot be read has no pages, so the result is empty.
    for (const auto& page : ReadPdf(path, password).pages)
        marks.push_back(page.mark);
    return marks;
}

bool QpdfCheck(const QString& qpdfExe, const QString& path, const QString& password,
               std::string* output)
{
    QProcess proc;
    QStringList args{"--check"};
    if (!password.isEmpty())
        args << "--password=" + password;
    args << path;
    // Merged channels put stderr into the captured output too.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(qpdfExe, args);
    // Waits at most 60 seconds; a process still running after that is killed and the check fails.
    const bool finished = proc.waitForFinished(60000);
    if (!finished)
        proc.kill();
    const QByteArray out = proc.readAll();
    if (output)
        *output = out.toStdString();
    // qpdf reports warnings with a nonzero exit code, so only exit code 0 after a normal exit
    // counts as a pass. A process that never started also yields false.
    return finished && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

} // namespace testsupport
