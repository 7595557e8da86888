/*
 * Builds an output-area frame on screen that is fed by the application's real document list, plus
 * helpers that drive it the way a user would. The constructor loads the button images and
 * placeholder text, links the test window to the frame, makes that window the application's main
 * window, installs the password prompt, then sizes, shows and flushes the frame. Documents reach
 * the frame only through theApp: AddDoc writes a PDF into the temporary folder and adds that file.
 * The helpers find boxes and rows, click buttons with QTest and flush events. The destructor
 * undoes each global setting, so every test starts from the same globals.
 */
#include "tests/app/output/OutputAreaTestSupport.h"
#include "tests/support/TestOutput.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/output/OutputAreaDocDisplay.h"
#include "app/output/OutputAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/PasswordPromptDlg.h"

#include <QCoreApplication>
#include <QTest>

namespace outputtest {

void OutputTestWindow::Notify(int event, void* data)
{
    // The frame pointer is null until the constructor links it, so any event that arrives earlier
    // is dropped.
    if (frame)
        frame->Notify(event, data);
}

OutputAreaTest::OutputAreaTest()
{
    // The program's own button pictures and placeholder, as start-up loads them.
    LoadBoxImages(322, 324, 323);
    LoadPlaceholderText(IDS_LOADING);
    // The link is made before the window becomes the main window, so notifications sent to the
    // main window reach the frame from the start.
    window.frame = &frame;
    theApp.SetMainWnd(&window);
    SetPasswordPrompt(ShowPasswordPromptDlg);
    frame.resize(220, 600);
    frame.show();
    // The first layout and paint run here, before any test step.
    ProcessEvents();
}

OutputAreaTest::~OutputAreaTest()
{
    // The documents are cleared while the main window is still set. The thumbnail size goes back
    // to 100, because a test may change it with SetThumbnailSize.
    theApp.OnClearAll();
    theApp.SetMainWnd(nullptr);
    SetPasswordPrompt({});
    SetThumbnailSize(100);
}

CDoc* OutputAreaTest::AddDoc(char letter, int pages, const QString& name,
                             std::vector<int> rotations)
{
    testsupport::PdfFixture f;
    f.letter = letter;
    f.pages = pages;
    f.rotations = std::move(rotations);
    // For example, letter 'A' with no name gives "A.pdf" inside the temporary folder.
    const QString file = name.isEmpty() ? QString("%1.pdf").arg(letter) : name;
    const QString path = testsupport::WritePdf(dir.file(file), f);
    EXPECT_TRUE(theApp.AddDocument(path)) << path.toStdString();
    // Gives the newest document in the list, or null when the list is empty.
    return theApp.g_docs.empty() ? nullptr : theApp.g_docs.back();
}

CDoc* OutputAreaTest::AddSameFile(CDoc* doc)
{
    // The same path is added again, and the tests expect this to produce a separate document with
    // its own page list.
    EXPECT_TRUE(theApp.AddDocument(doc->m_path));
    return theApp.g_docs.back();
}

std::vector<CDoc*> OutputAreaTest::ShownDocs()
{
    std::vector<CDoc*> docs;
    for (BaseDisplayBox* box : view().m_boxes)
        docs.push_back(box->m_doc);
    return docs;
}

OutputAreaDocDisplay* OutputAreaTest::BoxOf(CDoc* doc)
{
    // FindBox gives null when the document has no box, so BoxOf returns null too. The cast relies
    // on every box of this view being a document box.
    return static_cast<OutputAreaDocDisplay*>(view().FindBox(doc));
}

std::vector<int> OutputAreaTest::RowPages(CDoc* doc)
{
    std::vector<int> pages;
    // With no box, the result is empty. Tests use this to wait until a box is gone.
    if (OutputAreaDocDisplay* box = BoxOf(doc))
        for (const OutputAreaPageDisplay* row : box->GetPageBoxes())
            pages.push_back(row->m_pageNumber);
    return pages;
}

void OutputAreaTest::ClickExpand(CDoc* doc)
{
    OutputAreaDocDisplay* box = BoxOf(doc);
    // An ASSERT failure here returns only from this helper, not from the calling test.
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

void OutputAreaTest::RenderPages(CDoc* doc)
{
    // Each range is half-open: a range with first 1 and end 3 renders pages 1 and 2.
    for (const PageRange& range : doc->m_pages)
        for (int page = range.first; page < range.end; ++page)
            doc->GetPageBitmap(page, true);
}

void OutputAreaTest::ProcessEvents()
{
    // processEvents does not deliver DeferredDelete outside an event loop, so deferred deletes are
    // sent explicitly. Three passes also let events that were posted by handlers in the previous
    // pass run, such as a repaint after a posted removal.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void OutputAreaTest::SavePicture(const QString& name)
{
    // Pending layout and paints are finished first, so the grab shows the current state.
    ProcessEvents();
    const QString path = testsupport::TestOutputPath(name + ".png");
    EXPECT_TRUE(frame.grab().save(path)) << path.toStdString();
}

} // namespace outputtest
