#include "tests/app/areas/OutputAreaTestSupport.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/OutputAreaDocDisplay.h"
#include "app/areas/OutputAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/PasswordPromptDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

namespace outputtest {

void OutputTestWindow::Notify(int event, void* data)
{
    // Each application notification is forwarded to the frame under test; while frame is null the
    // event is dropped.
    if (frame)
        frame->Notify(event, data);
}

OutputAreaTest::OutputAreaTest()
{
    // g_boxImages is filled before any box is built, so the expand, collapse and remove buttons
    // have pictures to paint.
    DrawStandInBoxImages();
    LoadPlaceholderText(IDS_LOADING);
    // Linked before SetMainWnd, so notifications that reach the window go on to the frame from the
    // start.
    window.frame = &frame;
    theApp.SetMainWnd(&window);
    // Password requests during AddDocument show the real prompt dialog; the destructor resets this
    // with an empty prompt.
    SetPasswordPrompt(ShowPasswordPromptDlg);
    frame.resize(220, 600);
    frame.show();
    // The frame is shown and laid out before the test body starts.
    ProcessEvents();
}

OutputAreaTest::~OutputAreaTest()
{
    // Documents are cleared while the main window is still set; only then is it detached and are
    // the prompt and thumbnail size reset. These are global and would otherwise carry into the
    // next test.
    theApp.OnClearAll();
    theApp.SetMainWnd(nullptr);
    SetPasswordPrompt({});
    SetThumbnailSize(100);
}

// Writes a PDF named after letter (unless name is given), with the given page count and per-page
// rotations, then adds it. A failed add is reported with the path, and the document returned is
// then whichever was last before, or null if the list is empty.
CDoc* OutputAreaTest::AddDoc(char letter, int pages, const QString& name,
                             std::vector<int> rotations)
{
    testsupport::PdfFixture f;
    f.letter = letter;
    f.pages = pages;
    f.rotations = std::move(rotations);
    const QString file = name.isEmpty() ? QString("%1.pdf").arg(letter) : name;
    const QString path = testsupport::WritePdf(dir.file(file), f);
    EXPECT_TRUE(theApp.AddDocument(path)) << path.toStdString();
    return theApp.g_docs.empty() ? nullptr : theApp.g_docs.back();
}

CDoc* OutputAreaTest::AddSameFile(CDoc* doc)
{
    // Adding the same path again gives a second document; the new last one is returned.
    EXPECT_TRUE(theApp.AddDocument(doc->m_path));
    return theApp.g_docs.back();
}

// Documents in the order of the view's boxes, not of g_docs.
std::vector<CDoc*> OutputAreaTest::ShownDocs()
{
    std::vector<CDoc*> docs;
    for (BaseDisplayBox* box : view().m_boxes)
        docs.push_back(box->m_doc);
    return docs;
}

OutputAreaDocDisplay* OutputAreaTest::BoxOf(CDoc* doc)
{
    // Null when the view has no box for doc, which RowPages checks for.
    return static_cast<OutputAreaDocDisplay*>(view().FindBox(doc));
}

// Page numbers of the box's page rows in display order; empty when the document has no box.
std::vector<int> OutputAreaTest::RowPages(CDoc* doc)
{
    std::vector<int> pages;
    if (OutputAreaDocDisplay* box = BoxOf(doc))
        for (const OutputAreaPageDisplay* row : box->GetPageBoxes())
            pages.push_back(row->m_pageNumber);
    return pages;
}

// ASSERT_NE in a void helper returns only from this helper; the calling test goes on, so the
// caller must check the view itself.
void OutputAreaTest::ClickExpand(CDoc* doc)
{
    OutputAreaDocDisplay* box = BoxOf(doc);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetExpandButton(), nullptr);
    QTest::mouseClick(box->GetExpandButton(), Qt::LeftButton);
    ProcessEvents();
}

void OutputAreaTest::ClickRemove(OutputAreaPageDisplay* row)
{
    ASSERT_NE(row->GetRemoveButton(), nullptr);
    QTest::mouseClick(row->GetRemoveButton(), Qt::LeftButton);
    ProcessEvents();
}

// Renders each chosen page into the cache. A PageRange runs from first up to but not including
// end, so a range with first 1 and end 4 renders pages 1, 2 and 3.
void OutputAreaTest::RenderPages(CDoc* doc)
{
    for (const PageRange& range : doc->m_pages)
        for (int page = range.first; page < range.end; ++page)
            doc->GetPageBitmap(page, true);
}

void OutputAreaTest::ProcessEvents()
{
    // Three rounds, each flushing deferred deletions before ordinary events, so work posted by one
    // round's handlers is done by the next. Objects passed to deleteLater can stay pending under
    // processEvents alone.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void OutputAreaTest::SavePicture(const QString& name)
{
    ProcessEvents();
    const QString path = TestOutputDir() + "/" + name + ".png";
    // A failed save fails the test with the path it tried.
    EXPECT_TRUE(frame.grab().save(path)) << path.toStdString();
}

QString TestOutputDir()
{
    // The environment variable wins; otherwise the build-time default is used. The folder is
    // created on every call, so a caller can write into it at once.
    QString path = qEnvironmentVariable("FOLVANE_TEST_OUTPUT_DIR");
    if (path.isEmpty())
        path = FOLVANE_TEST_OUTPUT_DEFAULT;
    QDir().mkpath(path);
    return path;
}

void DrawStandInBoxImages()
{
    auto canvas = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        // Each image starts fully transparent, so only the drawn strokes show over the box
        // background.
        image.fill(Qt::transparent);
        return image;
    };
    QImage remove = canvas();
    {
        QPainter p(&remove);
        p.setRenderHint(QPainter::Antialiasing);
        // A red cross of two 2.5-pixel lines corner to corner.
        p.setPen(QPen(QColor(200, 30, 30), 2.5));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    // Fills a blue polygon with no outline on a fresh transparent canvas.
    auto triangle = [&canvas](const QPolygonF& points) {
        QImage image = canvas();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawPolygon(points);
        return image;
    };
    g_boxImages[BOX_IMAGE_REMOVE] = remove;
    // The points 5,3 to 12,8 to 5,13 give a triangle pointing right; the collapse points 3,5 to
    // 13,5 to 8,12 give one pointing down.
    g_boxImages[BOX_IMAGE_EXPAND] = triangle(QPolygonF({{5, 3}, {12, 8}, {5, 13}}));
    g_boxImages[BOX_IMAGE_COLLAPSE] = triangle(QPolygonF({{3, 5}, {13, 5}, {8, 12}}));
}

} // namespace outputtest
