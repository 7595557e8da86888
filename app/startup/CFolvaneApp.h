#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CDoc;
struct CCmdUI;

// Command ids of the application object's commands.
enum
{
    ID_ADD_FILE = 32772,
    ID_ADD_FOLDER = 32774,
    ID_FILE_SAVE = 57603,
    ID_EDIT_CLEAR = 57632,
};

// The application object: one global instance (theApp), built while the
// program loads and living until its end. Everything here runs on the
// user-interface thread.
class CFolvaneApp
{
public:
    CFolvaneApp();
    virtual ~CFolvaneApp();
    CFolvaneApp(const CFolvaneApp&) = delete;
    CFolvaneApp& operator=(const CFolvaneApp&) = delete;

    // The application's main window: the main frame once it exists. Events
    // reach it as EventNotify (NotifyMainWindow); dialogs are owned by it.
    // Tracked, so a window that goes away leaves no dangling pointer.
    QPointer<QWidget> m_pMainWnd;
    QWidget* GetMainWnd() const { return m_pMainWnd.data(); }
    // Makes `window` the main window, also for the page engine, whose host
    // windows and password prompts it parents.
    void SetMainWnd(QWidget* window);

    // The picture window with the version, the registered user and company
    // and the copyright. about = false: the start-up splash, on top of all
    // windows; returns at once, and StartAutoClose (CSplashScreen) later lets
    // it close. about = true: the About box, modal with the main window
    // disabled; returns when a click has dismissed it. Shows nothing when
    // the picture does not load.
    void ShowSplash(bool about);

    // The document list, in the order of the merged output. It owns its
    // documents: a document leaves it only to be deleted.
    std::vector<CDoc*> g_docs;

    // Opens `path` as a new document, appends it and sends EVENT_DOC_ADDED;
    // on failure shows message 206 and returns false.
    bool AddDocument(const QString& path);
    // Adds every PDF file directly inside `folder` (not its subfolders), in
    // name order ignoring case; always true.
    bool AddFolder(const QString& folder);
    // ID_ADD_FILE: open-file dialog, then AddDocument per chosen file.
    void OnAddFile();
    // ID_ADD_FOLDER: folder browser starting at "LastFolder", which the
    // chosen folder replaces; then AddFolder.
    void OnAddFolder();
    // ID_EDIT_CLEAR: EVENT_DOC_REMOVED and deletion for every document, first
    // to last; no question asked.
    void OnClearAll();
    // EVENT_DOC_REMOVED, then the document leaves the list and is deleted. A
    // document not in the list is left alone.
    void RemoveDocument(CDoc* doc);
    // Puts `doc` right after `after` (at the front when `after` is null, not
    // in the list, or `doc` itself), then EVENT_DOC_ORDER_CHANGED. A `doc`
    // not in the list changes nothing.
    void MoveDocument(CDoc* doc, CDoc* after);

    // The application's commands, the last stop of the main frame's routing:
    // runs command `id` (ui null) or, with ui, reports it as handled and
    // enabled. False for a command the application does not handle.
    bool OnCmdMsg(unsigned id, CCmdUI* ui);

    // ID_FILE_SAVE: checks the documents, asks for the output file (with the
    // output options), merges the chosen pages of the included documents in
    // list order, then offers to open the file or its folder. A failure
    // deletes the output and shows message 228.
    void OnSaveMerged();
};

// The application object.
extern CFolvaneApp theApp;

struct MergeJob;

// Save Merged's helpers over theApp.g_docs.
// True when the documents with chosen pages name at least two different
// paths, compared exactly (letter case significant).
bool HasPagesFromTwoDocuments();
// Appends the chosen pages of an included document to `job`, range by range;
// an excluded document adds nothing and succeeds. A file that is no longer an
// existing regular file, or has no pages, shows message 211 and gives false.
// Raises std::filesystem::filesystem_error when the file's status cannot be
// read.
bool AddDocumentPagesToJob(CDoc* doc, MergeJob& job);

// Shows `text` in a modal message box owned by the main window, with `icon`,
// an OK button and the application title as caption.
void ShowAppMessageBox(const QString& text, QMessageBox::Icon icon);
