#include "tests/app/input/InputAreaWindow.h"

#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/documents/FolvaneInstance.h"
#include "app/startup/CFolvaneApp.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/PasswordPromptDlg.h"
#include "platform/os/OsWindowMessage.h"
#include "res/ResourceIds.h"

InputAreaWindow::InputAreaWindow(int width, int height)
{
    m_area = new CWorkAreaView(this);
    setCentralWidget(m_area);
    setContentsMargins(0, 0, 0, 0);
    resize(width, height);
    theApp.SetMainWnd(this);
    SetPasswordPrompt(ShowPasswordPromptDlg);
    GetPDFInstanceManager().SetPageCallback(this);
    show();
    // The area is sized again once the window is shown, so its client size is width x height
    // whatever the window layout did on showing.
    m_area->resize(width, height);
}

InputAreaWindow::~InputAreaWindow()
{
    // Documents are cleared while the window is still the main window and page callback, before
    // those are taken away below.
    theApp.OnClearAll();
    GetPDFInstanceManager().SetPageCallback(nullptr);
    theApp.SetMainWnd(nullptr);
    SetPasswordPrompt({});
    // Messages of pages still on their way find no window.
    QCoreApplication::removePostedEvents(this);
}

WorkAreaDoc* InputAreaWindow::box(size_t i) const
{
    // An index past the last box gives nullptr rather than failing, so a test can check a box
    // count this way.
    return i < m_area->m_boxes.size() ? static_cast<WorkAreaDoc*>(m_area->m_boxes[i]) : nullptr;
}

void InputAreaWindow::Notify(int event, void* data)
{
    events.push_back(event);
    m_area->Notify(event, data);
}

void InputAreaWindow::OnPageRetrieved(PDFInstance* instance, int page)
{
    // The instance pointer travels as an integer in wParam and the page number in lParam; event()
    // unpacks both.
    OsPostMessage(this, g_msgPageRetrieved, reinterpret_cast<uintptr_t>(instance), page);
}

bool InputAreaWindow::event(QEvent* event)
{
    if (static_cast<int>(event->type()) != g_msgPageRetrieved)
        return QMainWindow::event(event);
    auto* message = static_cast<OsMessageEvent*>(event);
    // The instance is only compared, never reached through the message.
    const std::vector<CDoc*> docs = theApp.g_docs;
    // Every document holding the instance is notified, so two documents sharing one instance each
    // get the page.
    for (CDoc* doc : docs) {
        if (reinterpret_cast<uintptr_t>(static_cast<PDFInstance*>(doc->m_pInstance)) !=
            message->wParam())
            continue;
        PageRetrievedInfo info{doc, static_cast<int>(message->lParam())};
        Notify(EVENT_PAGE_RETRIEVED, &info);
    }
    // The message is consumed even when no document matches, so it never reaches QMainWindow.
    return true;
}

void RenderAllPages()
{
    // Pages are numbered from 1 through GetPageCount inclusive.
    for (CDoc* doc : theApp.g_docs)
        for (int page = 1; page <= doc->GetPageCount(); ++page)
            doc->GetPageBitmap(page, true);
}

void InputAreaTest::SetUp()
{
    LoadBoxImages(322, 324, 323);
    LoadPlaceholderText(IDS_LOADING);
    SetThumbnailSize(100);
}

void InputAreaTest::TearDown()
{
    // Restores the size, so a test that changed it does not affect the next one.
    SetThumbnailSize(100);
}

QString InputAreaTest::Sized(const QString& name,
                             const std::vector<testsupport::PdfPageSpec>& pages)
{
    return testsupport::WriteSizedPdf(dir.file(name), pages);
}

QString InputAreaTest::Letter(const QString& name, int pages)
{
    // 612 x 792 points is US letter, 8.5 x 11 inches at 72 points per inch.
    return Sized(name,
                 std::vector<testsupport::PdfPageSpec>(static_cast<size_t>(pages), {612, 792}));
}
