/*
 * Records each notification sent to the application's main window, along with how the document
 * list looked at that moment, and installs that window and the real password prompt for one test's
 * scope.
 */
#include "tests/app/support/AppTestWindow.h"

#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/PasswordPromptDlg.h"

#include <algorithm>

void AppTestWindow::Notify(int event, void* data)
{
    Record record;
    record.event = event;
    record.data = data;
    record.listSize = static_cast<int>(theApp.g_docs.size());
    auto* doc = static_cast<CDoc*>(data);
    // Only the pointer is compared, so data for a document already removed from g_docs gives false
    // without being read.
    record.docInList =
        data && std::find(theApp.g_docs.begin(), theApp.g_docs.end(), doc) != theApp.g_docs.end();
    // Only codes in this range are read as documents; other events' data is never cast to CDoc.
    if (data && event >= EVENT_DOC_ADDED && event <= EVENT_DOC_PAGES_CHANGED)
        record.docPath = doc->m_path;
    records.push_back(record);
}

std::vector<int> AppTestWindow::Codes() const
{
    std::vector<int> codes;
    for (const Record& r : records)
        codes.push_back(r.event);
    return codes;
}

ScopedAppWindow::ScopedAppWindow()
{
    theApp.SetMainWnd(&window);
    SetPasswordPrompt(ShowPasswordPromptDlg);
}

ScopedAppWindow::~ScopedAppWindow()
{
    theApp.OnClearAll();
    theApp.SetMainWnd(nullptr);
    SetPasswordPrompt({});
}
