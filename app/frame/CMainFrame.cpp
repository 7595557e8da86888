#include "app/frame/CMainFrame.h"

#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/documents/FolvaneInstance.h"
#include "app/frame/CMainView.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/os/OsWindowMessage.h"

#include "res/ResourceIds.h"
#include "res/ResourceImages.h"
#include "res/StringTable.h"

#include <QShortcut>

namespace {

struct Accelerator
{
    QKeyCombination keys;
    unsigned command;
};

// The shortcut keys of the main frame. (F6 and Shift+F6 move between panes
// in the desktop's frames; nothing here handles them.)
const Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_O, ID_ADD_FILE},
    {Qt::CTRL | Qt::Key_F, ID_ADD_FOLDER},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CLEAR},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
};

} // namespace

CMainFrame::CMainFrame() : m_wndView(new CMainView(this))
{
    // Closing the main window destroys it, and with it every document.
    setAttribute(Qt::WA_DeleteOnClose);
}

CMainFrame::~CMainFrame()
{
    OnDestroy();
}

bool CMainFrame::LoadFrame(unsigned resourceId)
{
    if (m_created)
        return true;
    theApp.SetMainWnd(this);
    setWindowTitle(LoadResString(IDS_APP_TITLE));
    setWindowIcon(LoadIconResource(resourceId));
    LoadAccelerators();
    m_created = OnCreate() == 0;
    return m_created;
}

void CMainFrame::LoadAccelerators()
{
    for (const Accelerator& a : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(a.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        const unsigned command = a.command;
        connect(shortcut, &QShortcut::activated, this,
                [this, command] { PostCommand(this, command); });
    }
}

int CMainFrame::OnCreate()
{
    // (b) Every finished page request is reported to this frame. The
    // desktop kit's menu-focus setting has no counterpart: a Qt popup does
    // not move the keyboard focus to a bar.
    GetPDFInstanceManager().SetPageCallback(this);
    // (e) The client window fills the frame.
    setCentralWidget(m_wndView);
    if (m_wndView->OnCreate() != 0)
        return -1;
    setMinimumSize(kMinTrackWidth, kMinTrackHeight);
    return 0;
}

void CMainFrame::Notify(int event, void* data)
{
    if (m_wndView)
        m_wndView->Notify(event, data);
}

void CMainFrame::OnPageRetrieved(PDFInstance* instance, int page)
{
    // Worker thread: only a post, which is safe from any thread. A post that
    // fails is of no harm: the page stays cached for the box's next paint.
    OsPostMessage(this, g_msgPageRetrieved, reinterpret_cast<uintptr_t>(instance), page);
}

intptr_t CMainFrame::OnPageRetrievedMessage(uintptr_t wParam, intptr_t lParam)
{
    // The instance is only compared, never reached: it may be gone already.
    // The list is read anew after every event, since a receiver may change
    // it.
    for (size_t i = 0; i < theApp.g_docs.size(); ++i) {
        CDoc* doc = theApp.g_docs[i];
        const PDFInstance* instance = doc->m_pInstance;
        if (reinterpret_cast<uintptr_t>(instance) != wParam)
            continue;
        PageRetrievedInfo info;
        info.doc = doc;
        info.page = static_cast<int>(lParam);
        Notify(EVENT_PAGE_RETRIEVED, &info);
    }
    return 0;
}

bool CMainFrame::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (m_wndView && m_wndView->OnCmdMsg(id, ui))
        return true;
    // The frame's own command map is empty; then the application object.
    return theApp.OnCmdMsg(id, ui);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == CommandEvent::EventType()) {
        OnCmdMsg(static_cast<CommandEvent*>(event)->id(), nullptr);
        return true;
    }
    if (g_msgPageRetrieved != 0 && static_cast<int>(event->type()) == g_msgPageRetrieved) {
        auto* message = static_cast<OsMessageEvent*>(event);
        message->setResult(OnPageRetrievedMessage(message->wParam(), message->lParam()));
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        const bool handled = QMainWindow::event(event);
        OnActivate(false);
        return handled;
    }
    return QMainWindow::event(event);
}

void CMainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    OnSetFocus();
}

void CMainFrame::OnSetFocus()
{
    if (m_wndView)
        m_wndView->setFocus();
}

void CMainFrame::OnActivate(bool active)
{
    if (!active)
        Notify(EVENT_APP_DEACTIVATED, nullptr);
}

void CMainFrame::OnDestroy()
{
    // Every document goes while the bar and both areas still exist, so each
    // of them sees EVENT_DOC_REMOVED; releasing the instances drops their
    // queued pages and waits for one being rendered.
    if (m_created)
        theApp.OnClearAll();
    // With no document left no page request runs, so the worker cannot
    // report to a frame that is gone.
    PDFInstanceManager& manager = GetPDFInstanceManager();
    if (manager.GetPageCallback() == this)
        manager.SetPageCallback(nullptr);
}
