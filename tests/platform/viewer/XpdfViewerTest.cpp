/*
 * Tests the viewer's C interface against PDFs written by the fixture helpers. It covers page
 * count, boxes and rotation, bitmaps as top-down 24-bit DIBs scaled by resolution, refusal of
 * damaged files and bad arguments, and rendering from several threads at once. Viewer owns one
 * handle for a test's lifetime, and Render asks for a bitmap, copies its pixels into a QImage and
 * hands the memory back. ShadeAt samples a point given as fractions, and RunBounded runs work on
 * threads and aborts when one hangs.
 */
#include "platform/viewer/XpdfViewer.h"

#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// The wide-character entry points take UTF-16 paths.
std::u16string U16(const QString& s)
{
    return s.toStdU16String();
}

// A viewer for one test, destroyed with it.
class Viewer
{
public:
    // A failed create leaves m_viewer null; later calls then pass a null viewer, which the
    // interface refuses.
    Viewer() { EXPECT_EQ(pdfCreateViewer(&m_viewer, nullptr), PDF_OK); }
    ~Viewer() { pdfDestroyViewer(m_viewer); }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    PDFViewer get() const { return m_viewer; }
    // The UTF-16 copy lives until the end of the full expression, long enough for the call.
    int load(const QString& path) const { return pdfLoadFileW(m_viewer, U16(path).c_str()); }
    int load(const QString& path, const char* password) const
    {
        return pdfLoadFileWithPasswordW(m_viewer, U16(path).c_str(), password);
    }

private:
    PDFViewer m_viewer = nullptr;
};

struct Rendered
{
    // Stays -1 until the call has answered.
    int rc = -1;
    XpdfBitmapHeader header{};
    QImage image; // a deep copy of the pixels, null on failure
};

// Rows of a 24-bit device-independent bitmap are padded to four bytes.
int DibStride(int width)
{
    // Three bytes a pixel, rounded up to a multiple of four: width 255 gives 765, rounded to 768,
    // while width 60 gives 180, already aligned.
    return (width * 3 + 3) / 4 * 4;
}

Rendered Render(PDFViewer viewer, int page, double dpi = 30.0)
{
    Rendered r;
    // The call refuses any other header size.
    r.header.biSize = sizeof(XpdfBitmapHeader);
    void* pixels = reinterpret_cast<void*>(1); // must come back null on failure
    r.rc = pdfConvertPageToBitmap2(viewer, page, dpi, 3, &r.header, &pixels);
    if (r.rc == PDF_OK && pixels) {
        // A negative biHeight means rows run top-down, so its negation is the row count; copy()
        // takes the pixels before pdfFreeMemory below returns them.
        r.image = QImage(static_cast<const uchar*>(pixels), r.header.biWidth, -r.header.biHeight,
                         DibStride(r.header.biWidth), QImage::Format_BGR888)
                      .copy();
    } else {
        EXPECT_EQ(pixels, nullptr) << "a failed rendering hands out no pixels";
    }
    // Freed on both paths; after a failure pixels is null, which pdfFreeMemory accepts.
    pdfFreeMemory(pixels);
    return r;
}

enum class Shade
{
    White,
    Grey,
    Black
};

// Maps fractions to pixels; for example, 0.95 of a 255-wide bitmap is x = 241. The grey level is
// then sorted into black below 60, white above 200 and grey between.
Shade ShadeAt(const QImage& image, double fx, double fy)
{
    const int x = static_cast<int>(fx * (image.width() - 1));
    const int y = static_cast<int>(fy * (image.height() - 1));
    const int v = qGray(image.pixel(x, y));
    return v < 60 ? Shade::Black : v > 200 ? Shade::White : Shade::Grey;
}

// Runs `work` on its own thread and fails (without hanging the run) when it
// does not end in time.
void RunBounded(std::vector<std::function<void()>> work)
{
    // Each work item runs in a packaged_task on its own thread, so its end shows as a ready
    // future.
    std::vector<std::future<void>> done;
    std::vector<std::thread> threads;
    for (auto& w : work) {
        std::packaged_task<void()> task(std::move(w));
        done.push_back(task.get_future());
        threads.emplace_back(std::move(task));
    }
    for (auto& f : done) {
        // A hung thread cannot be joined, so the run aborts with a message rather than waiting
        // forever; each wait allows 60 seconds.
        if (f.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "rendering threads did not finish: deadlock?\n");
            std::abort();
        }
    }
    // Joined only once every future is ready, so no join blocks for long.
    for (auto& t : threads)
        t.join();
}

} // namespace

TEST(XpdfViewer, PageRecordAndBitmapsFollowEachPagesBoxAndRotation)
{
    // Pages are written as width, height, rotation and optional x0, y0. At 30 dpi a 612 by 792
    // point page is 612*30/72 = 255 by 792*30/72 = 330 pixels, the two swapped for a quarter turn.
    struct Case
    {
        PdfPageSpec spec;
        int rotation;      // answered by pdfGetPageRotation
        int width, height; // bitmap at 30 dpi
        double topLeftX;   // where the unrotated top-left corner lands,
        double topLeftY;   // as fractions of the bitmap
        double topRightX;  // and the unrotated top-right corner
        double topRightY;
    };
    // Each page is expected black at its unrotated top-left corner, grey at its top-right and
    // white in the middle. The fractions say where those corners land after rotation; for example,
    // a turn of 90 puts the top-left at the bitmap's top-right.
    const double n = 0.05, f = 0.95; // near and far edge
    // -90 and 450 are answered as 270 and 90, and the last page's media box starts at 100, 50.
    const std::vector<Case> cases = {
        {{612, 792, 0}, 0, 255, 330, n, n, f, n},
        {{612, 792, 90}, 90, 330, 255, f, n, f, f},
        {{612, 792, 180}, 180, 255, 330, f, f, n, f},
        {{612, 792, 270}, 270, 330, 255, n, f, n, n},
        {{612, 792, -90}, 270, 330, 255, n, f, n, n},
        {{612, 792, 450}, 90, 330, 255, f, n, f, f},
        {{144, 72, 0, 100, 50}, 0, 60, 30, n, n, f, n},
    };
    std::vector<PdfPageSpec> specs;
    for (const Case& c : cases)
        specs.push_back(c.spec);
    TempDir dir;
    const QString path = WriteSizedPdf(dir.file("sized.pdf"), specs);
    Viewer viewer;
    ASSERT_EQ(viewer.load(path), PDF_OK);
    // One page per case, in order, so page i+1 is case i.
    ASSERT_EQ(pdfGetNumPages(viewer.get()), static_cast<int>(cases.size()));

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int page = static_cast<int>(i) + 1;
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(pdfGetPageRotation(viewer.get(), page), c.rotation);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMin(viewer.get(), page, "media"), c.spec.x0);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(viewer.get(), page, "media"), c.spec.x0 + c.spec.width);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxYMin(viewer.get(), page, "media"), c.spec.y0);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxYMax(viewer.get(), page, "media"), c.spec.y0 + c.spec.height);

        const Rendered r = Render(viewer.get(), page);
        ASSERT_EQ(r.rc, PDF_OK);
        EXPECT_EQ(r.header.biSize, 40u);
        EXPECT_EQ(r.header.biWidth, c.width);
        EXPECT_EQ(r.header.biHeight, -c.height) << "top-down rows";
        EXPECT_EQ(r.header.biPlanes, 1);
        EXPECT_EQ(r.header.biBitCount, 24);
        EXPECT_EQ(r.header.biCompression, 0u);
        // Stride times rows, e.g. 768 * 330 for the first page.
        EXPECT_EQ(r.header.biSizeImage, static_cast<std::uint32_t>(DibStride(c.width) * c.height));
        EXPECT_EQ(r.header.biClrUsed, 0u);
        ASSERT_FALSE(r.image.isNull());
        EXPECT_EQ(ShadeAt(r.image, c.topLeftX, c.topLeftY), Shade::Black);
        EXPECT_EQ(ShadeAt(r.image, c.topRightX, c.topRightY), Shade::Grey);
        EXPECT_EQ(ShadeAt(r.image, 0.5, 0.5), Shade::White);
        // Page rotation leaves the viewer's own rotation at 0.
        EXPECT_EQ(pdfGetRotate(viewer.get()), 0);
    }
}

// The bitmap shows the crop box within the media box; "crop" answers that
// box, so that a ratio taken from it is the bitmap's.
TEST(XpdfViewer, CropBoxIsTheBoxTheBitmapShows)
{
    struct Case
    {
        const char* name;
        PdfPageSpec spec;
        double crop[4]; // as answered: x min, y min, x max, y max
    };
    // Swapped corners are put in order, and a crop box partly outside is cut to the media box, so
    // 200..400 by 100..500 becomes 200..300 by 100..400. With the media box moved to 100, 50, the
    // crop 0..200 is cut to 100..200 and 50..200.
    const std::vector<Case> cases = {
        {"no crop box", {300, 400}, {0, 0, 300, 400}},
        {"narrower", {300, 400, 0, 0, 0, {50, 0, 250, 400}}, {50, 0, 250, 400}},
        {"corners swapped", {300, 400, 0, 0, 0, {250, 400, 50, 0}}, {50, 0, 250, 400}},
        {"partly outside", {300, 400, 0, 0, 0, {200, 100, 400, 500}}, {200, 100, 300, 400}},
        {"turned", {300, 400, 90, 0, 0, {50, 0, 250, 400}}, {50, 0, 250, 400}},
        {"moved media box", {300, 400, 0, 100, 50, {0, 0, 200, 200}}, {100, 50, 200, 200}},
    };
    std::vector<PdfPageSpec> specs;
    for (const Case& c : cases)
        specs.push_back(c.spec);
    TempDir dir;
    Viewer viewer;
    ASSERT_EQ(viewer.load(WriteSizedPdf(dir.file("cropped.pdf"), specs)), PDF_OK);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int page = static_cast<int>(i) + 1;
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMin(viewer.get(), page, "crop"), c.crop[0]);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxYMin(viewer.get(), page, "crop"), c.crop[1]);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(viewer.get(), page, "crop"), c.crop[2]);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxYMax(viewer.get(), page, "crop"), c.crop[3]);
        // The media box stays as written.
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(viewer.get(), page, "media"), c.spec.x0 + c.spec.width);
        // At 72 dpi one pixel is one point, so the bitmap is the crop box's size, e.g. 200 by 400
        // for "narrower", swapped for the quarter turn.
        const Rendered r = Render(viewer.get(), page, 72);
        ASSERT_EQ(r.rc, PDF_OK);
        const int width = static_cast<int>(c.crop[2] - c.crop[0]);
        const int height = static_cast<int>(c.crop[3] - c.crop[1]);
        const bool quarter = c.spec.rotation == 90;
        EXPECT_EQ(r.image.width(), quarter ? height : width);
        EXPECT_EQ(r.image.height(), quarter ? width : height);
    }

    // A crop box that leaves (almost) nothing of the media box: a square.
    Viewer degenerate;
    // The first crop box lies wholly outside a 300 by 400 media box and the second is half a point
    // wide; both are answered as a box one point on each side.
    ASSERT_EQ(degenerate.load(WriteSizedPdf(dir.file("degenerate.pdf"),
                                            {{300, 400, 0, 0, 0, {400, 500, 500, 600}},
                                             {300, 400, 0, 0, 0, {100, 100, 100.5, 300}}})),
              PDF_OK);
    for (int page : {1, 2}) {
        SCOPED_TRACE("degenerate page " + std::to_string(page));
        EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(degenerate.get(), page, "crop") -
                             pdfGetPageBoxXMin(degenerate.get(), page, "crop"),
                         1);
        EXPECT_DOUBLE_EQ(pdfGetPageBoxYMax(degenerate.get(), page, "crop") -
                             pdfGetPageBoxYMin(degenerate.get(), page, "crop"),
                         1);
        const Rendered r = Render(degenerate.get(), page, 72);
        ASSERT_EQ(r.rc, PDF_OK);
        EXPECT_EQ(r.image.width(), r.image.height());
    }

    // Inherited from the page tree, as the media box is.
    Viewer inherited;
    ASSERT_EQ(inherited.load(WriteInheritedBoxPdf(dir.file("inherit-crop.pdf"), true)), PDF_OK);
    // The inherited crop box is 200 points wide, so the expected 400 by 200 bitmap shows it turned
    // a quarter.
    EXPECT_DOUBLE_EQ(pdfGetPageBoxXMin(inherited.get(), 1, "crop"), 50);
    EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(inherited.get(), 1, "crop"), 250);
    const Rendered r = Render(inherited.get(), 1, 72);
    ASSERT_EQ(r.rc, PDF_OK);
    EXPECT_EQ(r.image.size(), QSize(400, 200));
}

TEST(XpdfViewer, ResolutionScalesTheBitmap)
{
    TempDir dir;
    const QString path = WriteSizedPdf(dir.file("one.pdf"), {{612, 792, 90}});
    Viewer viewer;
    ASSERT_EQ(viewer.load(path), PDF_OK);
    // A 612 by 792 point page turned 90: the bitmap is 792 * dpi / 72 wide and 612 * dpi / 72
    // high, e.g. 396 by 306 at 36 dpi.
    const struct
    {
        double dpi;
        int width, height;
    } cases[] = {{72, 792, 612}, {36, 396, 306}, {144, 1584, 1224}};
    for (const auto& c : cases) {
        const Rendered r = Render(viewer.get(), 1, c.dpi);
        ASSERT_EQ(r.rc, PDF_OK) << c.dpi;
        EXPECT_EQ(r.header.biWidth, c.width) << c.dpi;
        EXPECT_EQ(r.header.biHeight, -c.height) << c.dpi;
    }
}

TEST(XpdfViewer, TransparentContentIsCompositedOnOpaqueWhite)
{
    TempDir dir;
    for (bool pageGroup : {false, true}) {
        SCOPED_TRACE(pageGroup ? "the page a transparency group" : "groups on the page");
        Viewer viewer;
        ASSERT_EQ(viewer.load(WriteTransparentPdf(dir.file("transparent.pdf"), pageGroup)), PDF_OK);
        const Rendered r = Render(viewer.get(), 1, 72);
        ASSERT_EQ(r.rc, PDF_OK);
        ASSERT_EQ(r.image.size(), QSize(200, 100));
        // 200 by 100 pixels at 72 dpi. Each expected colour lies halfway between white and pure
        // red or pure blue, as blending over an opaque white backdrop gives, within 2 levels.
        const struct
        {
            int x;
            int red, green, blue;
        } cases[] = {{50, 255, 128, 128}, {150, 128, 128, 255}};
        for (const auto& c : cases) {
            const QRgb pixel = r.image.pixel(c.x, 50);
            EXPECT_NEAR(qRed(pixel), c.red, 2) << c.x;
            EXPECT_NEAR(qGreen(pixel), c.green, 2) << c.x;
            EXPECT_NEAR(qBlue(pixel), c.blue, 2) << c.x;
        }
    }
}

TEST(XpdfViewer, InheritedBoxAndRotationAreRead)
{
    TempDir dir;
    Viewer viewer;
    // One page whose 300 by 400 media box and rotation of 90 come from the page tree; at 72 dpi
    // the bitmap is therefore 400 by 300.
    ASSERT_EQ(viewer.load(WriteInheritedBoxPdf(dir.file("inherit.pdf"))), PDF_OK);
    ASSERT_EQ(pdfGetNumPages(viewer.get()), 1);
    EXPECT_EQ(pdfGetPageRotation(viewer.get(), 1), 90);
    EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(viewer.get(), 1, "media"), 300);
    EXPECT_DOUBLE_EQ(pdfGetPageBoxYMax(viewer.get(), 1, "media"), 400);
    const Rendered r = Render(viewer.get(), 1, 72);
    ASSERT_EQ(r.rc, PDF_OK);
    EXPECT_EQ(r.header.biWidth, 400);
    EXPECT_EQ(r.header.biHeight, -300);
}

TEST(XpdfViewer, PageTreeAttributesAreInheritedThroughEveryLevel)
{
    TempDir dir;
    const struct
    {
        const char* name;
        QString path;
        std::vector<std::array<double, 5>> pages; // x0, y0, x1, y1, rotation
    } cases[] = {
        {"nested tree",
         WriteNestedPageTreePdf(dir.file("nested.pdf")),
         {{0, 0, 500, 600, 90},
          {0, 0, 500, 600, 0},
          {0, 0, 300, 400, 90},
          {10, 20, 110, 220, 180}}},
        {"shallow chain", WriteDeepPageTreePdf(dir.file("chain-3.pdf"), 3), {{0, 0, 200, 100, 0}}},
        // Deeper than one walk goes: read page by page instead.
        {"deep chain", WriteDeepPageTreePdf(dir.file("chain-80.pdf"), 80), {{0, 0, 200, 100, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        ASSERT_EQ(viewer.load(c.path), PDF_OK);
        ASSERT_EQ(pdfGetNumPages(viewer.get()), static_cast<int>(c.pages.size()));
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            const int page = static_cast<int>(i) + 1;
            const auto& e = c.pages[i];
            SCOPED_TRACE("page " + std::to_string(page));
            EXPECT_EQ(pdfGetPageBoxXMin(viewer.get(), page, "media"), e[0]);
            EXPECT_EQ(pdfGetPageBoxYMin(viewer.get(), page, "media"), e[1]);
            EXPECT_EQ(pdfGetPageBoxXMax(viewer.get(), page, "media"), e[2]);
            EXPECT_EQ(pdfGetPageBoxYMax(viewer.get(), page, "media"), e[3]);
            EXPECT_EQ(pdfGetPageRotation(viewer.get(), page), static_cast<int>(e[4]));
            const Rendered r = Render(viewer.get(), page, 72);
            ASSERT_EQ(r.rc, PDF_OK);
            // At 72 dpi the bitmap's width is the box's width, or its height for a quarter turn:
            // 300 by 400 turned 90 is 400 wide.
            const bool quarter = e[4] == 90 || e[4] == 270;
            EXPECT_EQ(r.header.biWidth, static_cast<int>(quarter ? e[3] - e[1] : e[2] - e[0]));
        }
    }
}

TEST(XpdfViewer, PasswordPaths)
{
    TempDir dir;
    // An R6-encrypted two-page file with separate user and owner passwords; each of the other
    // files copies it and changes one thing.
    PdfFixture locked;
    locked.pages = 2;
    locked.encryption = PdfEncryption::R6;
    locked.userPassword = "user";
    locked.ownerPassword = "owner";
    const QString lockedPath = WritePdf(dir.file("locked.pdf"), locked);

    PdfFixture legacy = locked;
    legacy.encryption = PdfEncryption::R4Aes;
    const QString legacyPath = WritePdf(dir.file("legacy.pdf"), legacy);

    PdfFixture unicode = locked;
    unicode.userPassword = QString::fromUtf8("pässwörd");
    const QString unicodePath = WritePdf(dir.file("unicode.pdf"), unicode);

    PdfFixture ownerOnly = locked;
    ownerOnly.userPassword.clear();
    const QString ownerOnlyPath = WritePdf(dir.file("owner-only.pdf"), ownerOnly);

    const QString plainPath = WritePdf(dir.file("plain.pdf"), PdfFixture{});

    // "User" fails where "user" opens, so passwords compare case by case. A failed load is
    // expected to leave no pages, so rendering page 1 fails too.
    const struct
    {
        const char* name;
        QString path;
        bool withPassword;
        const char* password;
        int expected; // -1: any failure
        int pages;
    } cases[] = {
        {"no password for a locked file", lockedPath, false, nullptr, PDF_LOAD_NEED_PASSWORD, 0},
        {"user password", lockedPath, true, "user", PDF_OK, 2},
        {"owner password", lockedPath, true, "owner", PDF_OK, 2},
        {"wrong password", lockedPath, true, "wrong", -1, 0},
        {"empty password", lockedPath, true, "", -1, 0},
        {"null password", lockedPath, true, nullptr, -1, 0},
        {"older encryption, no password", legacyPath, false, nullptr, PDF_LOAD_NEED_PASSWORD, 0},
        {"older encryption, user password", legacyPath, true, "user", PDF_OK, 2},
        {"older encryption, wrong password", legacyPath, true, "User", -1, 0},
        {"non-ASCII password as locale bytes", unicodePath, true, "p\xc3\xa4ssw\xc3\xb6rd", PDF_OK,
         2},
        {"owner password only opens without one", ownerOnlyPath, false, nullptr, PDF_OK, 2},
        {"plain file ignores a password", plainPath, true, "anything", PDF_OK, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        const int rc = c.withPassword ? viewer.load(c.path, c.password) : viewer.load(c.path);
        if (c.expected == -1)
            EXPECT_NE(rc, PDF_OK);
        else
            EXPECT_EQ(rc, c.expected);
        // Pages are listed only after a successful load.
        EXPECT_EQ(pdfGetNumPages(viewer.get()), c.pages);
        if (c.pages > 0)
            EXPECT_EQ(Render(viewer.get(), 1).rc, PDF_OK);
        else
            EXPECT_NE(Render(viewer.get(), 1).rc, PDF_OK);
    }
}

TEST(XpdfViewer, DamagedFilesFailCleanly)
{
    TempDir dir;
    // Size in bytes of a plain three-page file, from which the cut points below are taken.
    const int whole = SizedPdfBytes({{}, {}, {}}).size();
    const struct
    {
        const char* name;
        QString path;
    } mustFail[] = {
        {"missing file", dir.file("missing.pdf")},
        {"folder", dir.mkdir("folder.pdf")},
        {"empty file", dir.write("empty.pdf", {})},
        {"garbage", WriteGarbagePdf(dir.file("garbage.pdf"), false)},
        {"garbage after a header", WriteGarbagePdf(dir.file("garbage-header.pdf"), true)},
        {"header only", WriteTruncatedPdf(dir.file("cut-9.pdf"), 9)},
        {"cut inside the first object", WriteTruncatedPdf(dir.file("cut-40.pdf"), 40)},
    };
    for (const auto& c : mustFail) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        EXPECT_NE(viewer.load(c.path), PDF_OK);
        EXPECT_EQ(pdfGetNumPages(viewer.get()), 0);
        EXPECT_NE(Render(viewer.get(), 1).rc, PDF_OK);
    }

    // Cut further on, the renderer may mend what is left; whatever it makes
    // of it, every page either renders or fails without pixels.
    for (int keep : {whole / 4, whole / 2, whole - 40, whole - 5}) {
        SCOPED_TRACE("cut after " + std::to_string(keep) + " of " + std::to_string(whole));
        Viewer viewer;
        const QString path = WriteTruncatedPdf(dir.file(QString("cut-%1.pdf").arg(keep)), keep);
        // Either outcome is accepted if consistent: a loaded file lists at most its 3 pages and
        // each is rendered, with Render itself checking that a failure hands out no pixels.
        if (viewer.load(path) == PDF_OK) {
            const int pages = pdfGetNumPages(viewer.get());
            EXPECT_LE(pages, 3);
            for (int page = 1; page <= pages; ++page)
                Render(viewer.get(), page);
        } else {
            EXPECT_EQ(pdfGetNumPages(viewer.get()), 0);
        }
    }
}

// A cut file that the renderer can only repair may come out with no page:
// it is no document to list. Whatever the cut, a load that succeeds has
// pages.
TEST(XpdfViewer, RepairedFileWithoutPagesFailsToLoad)
{
    TempDir dir;
    for (int pages : {3, 8, 20}) {
        for (int percent : {10, 30, 50, 70, 90, 99}) {
            SCOPED_TRACE(std::to_string(pages) + " pages cut to " + std::to_string(percent) + " %");
            Viewer viewer;
            // Every page count at every cut percentage, rewriting the file under one name each
            // time.
            const int rc = viewer.load(WriteCutCompressedPdf(dir.file("cut.pdf"), pages, percent));
            if (rc == PDF_OK)
                EXPECT_GT(pdfGetNumPages(viewer.get()), 0);
            else
                EXPECT_EQ(pdfGetNumPages(viewer.get()), 0);
        }
    }
}

TEST(XpdfViewer, DamagedPageTreesLoadAndFailOnlyTheirBrokenPages)
{
    TempDir dir;
    {
        SCOPED_TRACE("empty page tree");
        Viewer viewer;
        ASSERT_EQ(viewer.load(WriteEmptyPageTreePdf(dir.file("empty-tree.pdf"))), PDF_OK);
        EXPECT_EQ(pdfGetNumPages(viewer.get()), 0);
        // An empty tree loads with no pages, so page 1 is out of range rather than damaged.
        EXPECT_EQ(Render(viewer.get(), 1).rc, PDF_ERR_BAD_PAGE);
    }
    {
        SCOPED_TRACE("tree claims a page it lacks");
        Viewer viewer;
        ASSERT_EQ(viewer.load(WriteMissingPagePdf(dir.file("missing-page.pdf"))), PDF_OK);
        ASSERT_EQ(pdfGetNumPages(viewer.get()), 3);
        EXPECT_EQ(Render(viewer.get(), 1).rc, PDF_OK);
        EXPECT_EQ(Render(viewer.get(), 2).rc, PDF_OK);
        // The tree counts a third page that the file lacks, and only that page fails, as damaged.
        EXPECT_EQ(Render(viewer.get(), 3).rc, PDF_ERR_DAMAGED);
    }
    {
        // A broken count must not make a small file hold records (and, above
        // this layer, caches and page boxes) for pages it cannot contain:
        // each page is an object of its own.
        SCOPED_TRACE("tree claims far more pages than the file has objects");
        Viewer viewer;
        ASSERT_EQ(viewer.load(WriteMissingPagePdf(dir.file("overcount.pdf"), 20'000'000)), PDF_OK);
        const int pages = pdfGetNumPages(viewer.get());
        EXPECT_GE(pages, 2);
        EXPECT_LE(pages, 6); // the objects of the file
        EXPECT_EQ(Render(viewer.get(), 1).rc, PDF_OK);
        EXPECT_EQ(Render(viewer.get(), 2).rc, PDF_OK);
        // The last listed page is the one the file cannot hold.
        EXPECT_EQ(Render(viewer.get(), pages).rc, PDF_ERR_DAMAGED);
    }
    {
        SCOPED_TRACE("tree that contains itself");
        Viewer viewer;
        ASSERT_EQ(viewer.load(WriteCyclicPageTreePdf(dir.file("cyclic.pdf"))), PDF_OK);
        ASSERT_EQ(pdfGetNumPages(viewer.get()), 2);
        EXPECT_EQ(Render(viewer.get(), 1).rc, PDF_OK);
        // The loop in the tree yields two listed pages, the second failing as damaged.
        EXPECT_EQ(Render(viewer.get(), 2).rc, PDF_ERR_DAMAGED);
    }
}

TEST(XpdfViewer, BadArgumentsAreRefused)
{
    TempDir dir;
    Viewer viewer;
    ASSERT_EQ(viewer.load(WriteSizedPdf(dir.file("a.pdf"), {{}, {}})), PDF_OK);
    PDFViewer v = viewer.get();

    // The document has two pages, so 0 and 3 are out of range; zero and negative resolutions are
    // bad arguments.
    EXPECT_EQ(Render(v, 0).rc, PDF_ERR_BAD_PAGE);
    EXPECT_EQ(Render(v, 3).rc, PDF_ERR_BAD_PAGE);
    EXPECT_EQ(Render(v, 1, 0.0).rc, PDF_ERR_BAD_ARGUMENT);
    EXPECT_EQ(Render(v, 1, -30.0).rc, PDF_ERR_BAD_ARGUMENT);
    // Queries about pages out of range answer 0, as do box names other than the lower-case ones
    // used above.
    EXPECT_EQ(pdfGetPageRotation(v, 0), 0);
    EXPECT_EQ(pdfGetPageRotation(v, 3), 0);
    for (const char* box : {"trim", "Media", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(pdfGetPageBoxXMax(v, 1, box), 0.0) << (box ? box : "null");
    EXPECT_EQ(pdfGetPageBoxYMax(v, 3, "media"), 0.0);

    XpdfBitmapHeader header{};
    header.biSize = 12; // not the 40-byte header
    void* pixels = nullptr;
    EXPECT_EQ(pdfConvertPageToBitmap2(v, 1, 30.0, 3, &header, &pixels), PDF_ERR_BAD_ARGUMENT);
    // A refused call leaves the pixel pointer null.
    EXPECT_EQ(pixels, nullptr);
    header.biSize = 40;
    EXPECT_EQ(pdfConvertPageToBitmap2(v, 1, 30.0, 3, nullptr, &pixels), PDF_ERR_BAD_ARGUMENT);
    EXPECT_EQ(pdfConvertPageToBitmap2(v, 1, 30.0, 3, &header, nullptr), PDF_ERR_BAD_ARGUMENT);

    // Calls on no viewer answer without touching anything.
    EXPECT_NE(pdfCreateViewer(nullptr, nullptr), PDF_OK);
    EXPECT_NE(pdfLoadFileW(nullptr, u"x.pdf"), PDF_OK);
    EXPECT_NE(pdfLoadFileW(v, nullptr), PDF_OK);
    EXPECT_EQ(pdfGetNumPages(nullptr), 0);
    EXPECT_EQ(Render(nullptr, 1).rc, PDF_ERR_BAD_ARGUMENT);
    pdfShowPasswordDialog(nullptr, 0);
    pdfEnableHyperlinks(nullptr, 0);
    pdfSetContinuousMode(nullptr, 0);
    pdfEnableRedraw(nullptr, 0);
    pdfDestroyViewer(nullptr);
    pdfFreeMemory(nullptr);
}

TEST(XpdfViewer, LoadingReplacesTheDocumentAndAFailedLoadLeavesNone)
{
    TempDir dir;
    Viewer viewer;
    // Settings changed before and after loading do not alter what the next load lists.
    pdfShowPasswordDialog(viewer.get(), 0);
    ASSERT_EQ(viewer.load(WriteSizedPdf(dir.file("three.pdf"), {{}, {}, {}})), PDF_OK);
    pdfEnableHyperlinks(viewer.get(), 0);
    pdfSetContinuousMode(viewer.get(), 0);
    EXPECT_EQ(pdfGetNumPages(viewer.get()), 3);
    // A second load replaces the first document: one page, 100 points wide.
    ASSERT_EQ(viewer.load(WriteSizedPdf(dir.file("one.pdf"), {{100, 200, 0}})), PDF_OK);
    EXPECT_EQ(pdfGetNumPages(viewer.get()), 1);
    EXPECT_DOUBLE_EQ(pdfGetPageBoxXMax(viewer.get(), 1, "media"), 100);
    // A failed load drops the previous document as well.
    EXPECT_NE(viewer.load(dir.file("missing.pdf")), PDF_OK);
    EXPECT_EQ(pdfGetNumPages(viewer.get()), 0);
    EXPECT_NE(Render(viewer.get(), 1).rc, PDF_OK);
}

TEST(XpdfViewer, PathsOutsideAsciiAreOpened)
{
    TempDir dir;
    // Accented and CJK characters in the name; the path reaches the viewer as UTF-16.
    const QString path = WriteSizedPdf(dir.file(QString::fromUtf8("Résumé ä 文書.pdf")), {{}, {}});
    ASSERT_FALSE(path.isEmpty());
    Viewer viewer;
    EXPECT_EQ(viewer.load(path), PDF_OK);
    EXPECT_EQ(pdfGetNumPages(viewer.get()), 2);
    // Called with a config path in the temporary folder, given as local 8-bit bytes; the test
    // requires only that the call returns.
    pdfInitLibrary(QString(dir.file("xpdfrc")).toLocal8Bit().constData());
}

TEST(XpdfViewer, ThreadsRenderAtOnce)
{
    TempDir dir;
    std::vector<PdfPageSpec> specs;
    for (int i = 0; i < 8; ++i)
        specs.push_back({300.0 + 20 * i, 400, (i % 4) * 90});
    const QString first = WriteSizedPdf(dir.file("first.pdf"), specs);
    const QString second = WriteSizedPdf(dir.file("second.pdf"), specs);

    Viewer reference;
    // Reference images rendered on this thread alone, before any other thread starts.
    ASSERT_EQ(reference.load(first), PDF_OK);
    std::vector<QImage> expected;
    for (int page = 1; page <= 8; ++page)
        expected.push_back(Render(reference.get(), page, 50).image);

    // Two viewers on two equal files, so threads on either viewer draw the same pages.
    Viewer a, b;
    ASSERT_EQ(a.load(first), PDF_OK);
    ASSERT_EQ(b.load(second), PDF_OK);
    std::vector<QImage> results[4];
    auto renderAll = [&](PDFViewer viewer, std::vector<QImage>* out) {
        return [viewer, out] {
            // Three rounds over the eight pages give 24 images, matched to expected by i % 8.
            for (int round = 0; round < 3; ++round)
                for (int page = 1; page <= 8; ++page)
                    out->push_back(Render(viewer, page, 50).image);
        };
    };
    // Two viewers on two threads, and a third and fourth thread sharing one
    // viewer, whose calls the layer serialises; page queries run meanwhile.
    RunBounded({renderAll(a.get(), &results[0]), renderAll(b.get(), &results[1]),
                renderAll(a.get(), &results[2]), renderAll(b.get(), &results[3]), [&] {
                    for (int i = 0; i < 2000; ++i) {
                        EXPECT_EQ(pdfGetNumPages(a.get()), 8);
                        EXPECT_EQ(pdfGetPageRotation(b.get(), 2), 90);
                    }
                }});
    // Each thread appended only to its own vector, read here only after RunBounded has joined
    // every thread.
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), 24u);
        for (std::size_t i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i], expected[i % 8]) << "rendering " << i;
    }
}

// A thread renders into memory it used before once the pixels are handed
// back; pixels still out are never drawn over; pixels come back sound from
// another thread, and after the thread that took them has ended.
TEST(XpdfViewer, PixelsAreDrawnInMemoryTheThreadReuses)
{
    TempDir dir;
    Viewer viewer;
    ASSERT_EQ(viewer.load(WriteSizedPdf(dir.file("two.pdf"), {{612, 792}, {300, 400, 90}})), PDF_OK);
    // Renders into *pixels without handing them back, so the memory stays out until pdfFreeMemory;
    // the copy keeps the image after that.
    const auto take = [&](int page, void** pixels) {
        XpdfBitmapHeader header{};
        header.biSize = sizeof header;
        EXPECT_EQ(pdfConvertPageToBitmap2(viewer.get(), page, 30, 3, &header, pixels), PDF_OK);
        return QImage(static_cast<const uchar*>(*pixels), header.biWidth, -header.biHeight,
                      DibStride(header.biWidth), QImage::Format_BGR888)
            .copy();
    };
    // Reference images through Render, which frees its pixels each time.
    const QImage page1 = Render(viewer.get(), 1).image;
    const QImage page2 = Render(viewer.get(), 2).image;
    ASSERT_FALSE(page1.isNull() || page2.isNull());

    void* first = nullptr;
    EXPECT_EQ(take(1, &first), page1);
    void* second = nullptr;
    EXPECT_EQ(take(2, &second), page2);
    EXPECT_NE(second, first) << "the first pixels are still out";
    EXPECT_EQ(QImage(static_cast<const uchar*>(first), page1.width(), page1.height(),
                     DibStride(page1.width()), QImage::Format_BGR888),
              page1)
        << "pixels still out are not drawn over";
    // Both handed back, so the next rendering on this thread may draw into memory it used before.
    pdfFreeMemory(second);
    pdfFreeMemory(first);

    void* again = nullptr;
    EXPECT_EQ(take(2, &again), page2);
    EXPECT_EQ(again, first) << "the thread's memory, drawn in again";
    // Handed back from another thread, which ends before this thread renders again.
    std::thread([&] { pdfFreeMemory(again); }).join();
    void* onceMore = nullptr;
    EXPECT_EQ(take(1, &onceMore), page1);
    EXPECT_EQ(onceMore, first) << "handed back from another thread";
    pdfFreeMemory(onceMore);

    void* orphan = nullptr;
    QImage fromThread;
    // Rendered on a thread that ends at once, leaving its pixels out with no thread to reuse them.
    std::thread([&] { fromThread = take(1, &orphan); }).join();
    EXPECT_EQ(fromThread, page1);
    pdfFreeMemory(orphan); // its thread is gone: freed now, once
}
