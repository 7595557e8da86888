#pragma once

// The viewer library: plain calls over the PDF renderer. A viewer is an opaque
// handle of ours holding at most one loaded document; pages are numbered from 1.
//
// Threads: any thread may call; calls that touch one viewer's document are
// serialised inside the layer by a lock of that viewer, held only around the
// renderer call. Page count, page boxes and rotations are read once at load
// and answered from that record, so they never wait for a rendering.
//
// No call throws and none crashes on a damaged file: a damaged file is a failed
// load, a damaged page a failed rendering.

#include <cstddef>
#include <cstdint>

struct XpdfViewerObject;
using PDFViewer = XpdfViewerObject*;

// Result codes. 0 is success; every other value is a failure.
constexpr int PDF_OK = 0;
constexpr int PDF_ERR_OPEN_FILE = 1;      // file missing or unreadable
constexpr int PDF_ERR_BAD_ARGUMENT = 2;   // null handle, bad header, no document
constexpr int PDF_ERR_DAMAGED = 3;        // the renderer could not read the file or page
constexpr int PDF_LOAD_NEED_PASSWORD = 4; // pdfLoadFileW: the document needs a password
constexpr int PDF_ERR_BAD_PASSWORD = 5;   // pdfLoadFileWithPasswordW: password refused
constexpr int PDF_ERR_BAD_PAGE = 9;       // page number outside 1..page count
constexpr int PDF_ERR_NO_MEMORY = 10;     // bitmap too large or allocation failed

// The 40-byte bitmap header (the fields and layout of a device-independent
// bitmap's info header). The caller passes it with biSize 40 and the rest 0.
struct XpdfBitmapHeader
{
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight; // negative: rows run top-down
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression; // 0: uncompressed, no colour table
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(XpdfBitmapHeader) == 40, "the bitmap header is 40 bytes");

// Records the font configuration path (8-bit locale bytes) and readies the
// renderer. The renderer carries its own fonts and needs nothing from the
// file. Returns 0; callers may ignore it.
int pdfInitLibrary(const char* configPath);

// Fills *viewer with a new viewer. The window is not used. 0 = filled.
int pdfCreateViewer(PDFViewer* viewer, void* parentWindow);
// Releases the viewer and its document. A null viewer is ignored.
void pdfDestroyViewer(PDFViewer viewer);

// The layer never asks the user anything; the flag is only recorded.
void pdfShowPasswordDialog(PDFViewer viewer, int show);

// Loads the file at path (NUL-terminated UTF-16), replacing any document the
// viewer held. 0 = loaded; PDF_LOAD_NEED_PASSWORD when it needs a password
// (the viewer then holds no document); any other value = failure.
int pdfLoadFileW(PDFViewer viewer, const char16_t* path);
// As pdfLoadFileW, authenticating with password (8-bit locale bytes; null is
// the empty password). 0 = loaded; else failure.
int pdfLoadFileWithPasswordW(PDFViewer viewer, const char16_t* path, const char* password);

// Display settings without effect on rendering here; only recorded.
void pdfEnableHyperlinks(PDFViewer viewer, int enable);
void pdfSetContinuousMode(PDFViewer viewer, int continuous);
void pdfEnableRedraw(PDFViewer viewer, int enable);

// Number of pages of the loaded document; 0 without one (a sound file with
// an empty page tree loads with 0 pages; one that had to be repaired and then
// has none fails to load).
int pdfGetNumPages(PDFViewer viewer);
// The page's own rotation, clockwise: 0, 90, 180 or 270; 0 for a bad page.
int pdfGetPageRotation(PDFViewer viewer, int page);

// Corners of the page's box in PDF units, unrotated, normalised so that
// min <= max. box is "media" or "crop" (the part of the media box inside the
// crop box, the media box without one: what a rendering shows); any other
// name, or a bad page, answers 0.
double pdfGetPageBoxXMin(PDFViewer viewer, int page, const char* box);
double pdfGetPageBoxXMax(PDFViewer viewer, int page, const char* box);
double pdfGetPageBoxYMin(PDFViewer viewer, int page, const char* box);
double pdfGetPageBoxYMax(PDFViewer viewer, int page, const char* box);

// Renders the page at resolution dpi (scale dpi / 72), turned by the page's
// own rotation, on white, RGB without alpha. On 0 the header describes a
// top-down 24-bit bitmap (biHeight = -height, biBitCount 24, compression 0,
// biSizeImage = stride * height) and *pixels holds its rows: each pixel B,
// G, R, each row padded to a multiple of four bytes (stride = (width * 3 + 3)
// & ~3), as a device-independent bitmap has them. The pixels belong to the
// layer and are drawn in memory it reuses for the thread's next rendering:
// copy what you keep, then hand them back with pdfFreeMemory (from any
// thread). mode is accepted and does not change the output. On failure
// *pixels stays null.
int pdfConvertPageToBitmap2(PDFViewer viewer, int page, double dpi, int mode,
                            XpdfBitmapHeader* header, void** pixels);

// The viewer's own rotation in degrees; nothing here changes it, so 0.
int pdfGetRotate(PDFViewer viewer);

// Hands back pixels of pdfConvertPageToBitmap2 (from any thread, once). Null
// is ignored.
void pdfFreeMemory(void* pixels);
