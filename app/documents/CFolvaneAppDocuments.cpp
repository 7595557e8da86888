#include "app/startup/CFolvaneApp.h"

#include "app/common/AppSettings.h"
#include "app/common/EventNotify.h"
#include "app/documents/CDoc.h"
#include "app/documents/CFolderBrowserDialog.h"
#include "app/documents/FileDialogFilters.h"

#include "General/PDF/PDFInstanceManager.h"
#include "General/UI/AppMainWindow.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>

namespace {} // namespace

void CFolvaneApp::SetMainWnd(QWidget* window)
{
    m_pMainWnd = window;
    GetPDFInstanceManager().SetMainWnd(window);
    SetAppMainWindow(window);
}

void NotifyMainWindow(int event, void* data)
{
    if (auto* target = dynamic_cast<EventNotify*>(theApp.GetMainWnd()))
        target->Notify(event, data);
}

void ShowAppMessageBox(const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, LoadResString(IDS_APP_TITLE), text, QMessageBox::Ok, theApp.GetMainWnd());
    box.exec();
}

bool CFolvaneApp::AddDocument(const QString& path)
{
    auto* doc = new CDoc;
    if (doc->Open(path)) {
        g_docs.push_back(doc);
        NotifyMainWindow(EVENT_DOC_ADDED, doc);
        return true;
    }
    delete doc;
    ShowAppMessageBox(FormatResString(IDS_CANNOT_OPEN_FILE, path), QMessageBox::Critical);
    return false;
}

bool CFolvaneApp::AddFolder(const QString& folder)
{
    // The listing's order is the one the original platform's file system
    // gives: by name, ignoring letter case. Only regular files (links
    // followed) named *.pdf in any case; subfolders are not searched. No
    // QDir::System: it would add links that lead nowhere, pipes and devices.
    QDir dir(folder);
    const QStringList names =
        dir.entryList({"*.pdf"}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QString prefix = folder;
    if (!prefix.endsWith('/'))
        prefix += '/';
    for (const QString& name : names)
        AddDocument(prefix + name);
    return true;
}

void CFolvaneApp::OnAddFile()
{
    QFileDialog dialog(GetMainWnd());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("pdf");
    const QStringList filters = FileDialogFilters(LoadResString(IDS_FILE_FILTER));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    // The files as confirmed: the selection itself can still change after
    // the dialog closed, while its model goes on reading the folder.
    QStringList files;
    QObject::connect(&dialog, &QFileDialog::filesSelected,
                     [&files](const QStringList& chosen) { files = chosen; });
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& file : files)
        AddDocument(file);
}

void CFolvaneApp::OnAddFolder()
{
    CFolderBrowserDialog browser(GetMainWnd(), LoadResString(IDS_SELECT_FOLDER));
    if (browser.exec() != QDialog::Accepted)
        return;
    const QString folder = QDir::toNativeSeparators(browser.CurrentPath());
    if (folder.isEmpty())
        return;
    WriteAppSetting("LastFolder", folder);
    AddFolder(folder);
}

void CFolvaneApp::OnClearAll()
{
    // Every receiver drops its boxes of a document while the document is
    // still valid; only then is it deleted.
    // A document leaves the list before it is deleted, so no receiver of a
    // later event finds a deleted document in it.
    while (!g_docs.empty()) {
        CDoc* doc = g_docs.front();
        NotifyMainWindow(EVENT_DOC_REMOVED, doc);
        auto it = std::find(g_docs.begin(), g_docs.end(), doc);
        if (it != g_docs.end())
            g_docs.erase(it);
        delete doc;
    }
}

void CFolvaneApp::RemoveDocument(CDoc* doc)
{
    auto it = std::find(g_docs.begin(), g_docs.end(), doc);
    if (it == g_docs.end())
        return;
    NotifyMainWindow(EVENT_DOC_REMOVED, doc);
    // The event's receivers may have changed the list; look the document up
    // again before taking it out.
    it = std::find(g_docs.begin(), g_docs.end(), doc);
    if (it != g_docs.end())
        g_docs.erase(it);
    delete doc;
}

void CFolvaneApp::MoveDocument(CDoc* doc, CDoc* after)
{
    auto it = std::find(g_docs.begin(), g_docs.end(), doc);
    if (it == g_docs.end())
        return;
    g_docs.erase(it);
    auto place = g_docs.begin();
    if (after) {
        auto found = std::find(g_docs.begin(), g_docs.end(), after);
        if (found != g_docs.end())
            place = found + 1;
    }
    g_docs.insert(place, doc);
    NotifyMainWindow(EVENT_DOC_ORDER_CHANGED, nullptr);
}
