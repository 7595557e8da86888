#pragma once

// Small PDF files made with libqpdf for the tests, and a reader that tells
// which marked page ended up where.
//
// Every page written here carries the mark "<letter><page>" (for example "B3")
// in its content stream and a page size of its own: width 200 + page,
// height 400 + 10 * (letter - 'A'), in points. So an output page can be traced
// back to its source page by its content and by its size.

#include <QString>

#include <string>
#include <vector>

namespace testsupport {

enum class PdfEncryption
{
    None,
    R4Aes, // 128-bit AES, the older form
    R6,    // 256-bit AES
};

struct PdfFixture
{
    char letter = 'A';
    int pages = 1;
    // Rotation of each page in degrees, by page index; missing entries are 0.
    std::vector<int> rotations;
    PdfEncryption encryption = PdfEncryption::None;
    QString userPassword;
    QString ownerPassword;
    // Permissions granted to a reader without the owner password.
    bool allowCopy = true;
    bool allowPrint = true;
    bool allowAnnotate = true;
    bool allowFillForms = true;
    // Page 1 gets a link to the last page and a text field named
    // "field<letter>" with the value "value <letter>".
    bool linkAndField = false;
    // With `linkAndField`: the link names its destination, through the
    // document's name tree, instead of giving the page itself.
    bool namedLink = false;
    // With `namedLink`: the name tree holds a dictionary whose /D is the
    // destination (as LaTeX's hyperref writes it) instead of the destination.
    bool namedLinkDictionary = false;
    // With `linkAndField`: the page (from 1) the link leads to; 0 for the last.
    int linkToPage = 0;
    // With `linkAndField`: the link is a go-to action giving the page itself,
    // instead of a destination of the annotation.
    bool linkAction = false;
    // All pages share one resource dictionary holding one font per page, of
    // which each page uses only its own. Otherwise every page has its own
    // dictionary naming the one font that all pages share.
    bool sharedResourceDictionary = false;
    // The media box (300 x 500) and the rotation (90) stand on the page tree
    // and are inherited by every page; `rotations` is then ignored.
    bool inheritedBoxAndRotation = false;
};

// Writes the file described by `fixture` to `path` and returns `path`.
QString WritePdf(const QString& path, const PdfFixture& fixture);

struct PdfPageInfo
{
    std::string mark; // "B3", empty when the page carries none
    double width = 0;
    double height = 0;
    int rotation = 0;
    int annotations = 0;
    // Index (from 0) of the page in the same file that the page's first link
    // leads to, named destinations resolved; -1 when there is no link or it
    // leads nowhere.
    int linkTarget = -1;
    std::vector<std::string> fields; // fully qualified names of its widgets
};

struct PdfInfo
{
    bool opened = false;
    std::string error; // why it could not be opened
    bool encrypted = false;
    int revision = 0; // encryption revision (R), 0 when not encrypted
    bool ownerPasswordMatched = false;
    bool allowCopy = false;
    bool allowPrint = false;
    bool allowAnnotate = false;
    bool allowFillForms = false;
    std::vector<PdfPageInfo> pages;
    std::vector<std::string> fieldValues; // "<name>=<value>" of every field
    int fontObjects = 0;                  // objects of /Type /Font in the file
    // Keys beginning with "/Folvane" on pages, their annotations and the
    // annotations' actions: the program's own, which no output may carry.
    std::vector<std::string> privateKeys;
};

// Opens `path` with `password` and describes it. Never throws.
PdfInfo ReadPdf(const QString& path, const QString& password = {});

// The marks of the pages of `path`, in page order ({} when it cannot be read).
std::vector<std::string> PageMarks(const QString& path, const QString& password = {});

// Runs "qpdf --check" on `path`; true when it passes without warnings.
// `output` receives what qpdf printed.
bool QpdfCheck(const QString& qpdfExe, const QString& path, const QString& password = {},
               std::string* output = nullptr);

} // namespace testsupport
