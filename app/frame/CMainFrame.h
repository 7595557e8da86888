#pragma once

#include "app/common/CommandRouting.h"
#include "app/common/EventNotify.h"

#include "General/PDF/PDFInstanceManager.h"

#include <QMainWindow>

#include <cstdint>

class CMainView;

// The application's main window. It owns the client window (CMainView),
// starts every event down the window tree, turns each finished page of the
// page engine into EVENT_PAGE_RETRIEVED on the user-interface thread, routes
// every command (client window first, then the frame, then the application
// object) and clears all documents when it is destroyed, while its children
// still exist.
//
// Start-up makes it and shows it:
//
//     auto* frame = new CMainFrame;          // deletes itself when closed
//     if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME)) { delete frame; ... }
//     frame->show();
//
// LoadFrame makes it the application's main window (CFolvaneApp::SetMainWnd)
// and its page callback.
class CMainFrame : public QMainWindow,
                   public EventNotify,
                   public PDFInstanceManager::PDFPageCallback,
                   public CommandTarget
{
    Q_OBJECT

public:
    enum : unsigned
    {
        IDR_MAINFRAME = 128,
    };
    static constexpr int kMinTrackWidth = 400;
    static constexpr int kMinTrackHeight = 200;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from resource `resourceId` (its icon and shortcut
    // keys); false when the client window cannot be made.
    bool LoadFrame(unsigned resourceId = IDR_MAINFRAME);

    // Passes the event to the client window.
    void Notify(int event, void* data) override;
    // The page worker's report: only posts "Folvane::PageRetrieved".
    void OnPageRetrieved(PDFInstance* instance, int page) override;
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // EVENT_PAGE_RETRIEVED for every document that holds instance wParam,
    // in list order; returns 0.
    intptr_t OnPageRetrievedMessage(uintptr_t wParam, intptr_t lParam);

    CMainView* GetView() const { return m_wndView; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    int OnCreate();
    void OnSetFocus();
    void OnActivate(bool active);
    void OnDestroy();

private:
    void LoadAccelerators();

    CMainView* m_wndView = nullptr;
    bool m_created = false;
};
