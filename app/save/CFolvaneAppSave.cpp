// The Save Merged command: checks, the output file dialog with its options,
// the merge and the completion dialog.
#include "app/common/ShellOpen.h"
#include "app/documents/CDoc.h"
#include "app/merge/MergeJob.h"
#include "app/merge/MergeThroughSdk.h"
#include "app/save/COutputFileDialog.h"
#include "app/save/CPDFOutputOptionDlg.h"
#include "app/save/CSavedMergeDlg.h"
#include "app/save/TempOutputFile.h"
#include "app/startup/CFolvaneApp.h"

#include "General/Util/PathUtil.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <spdlog/spdlog.h>

#include <exception>

namespace {

void ShowError(unsigned id)
{
    ShowAppMessageBox(LoadResString(id), QMessageBox::Critical);
}

void CopyProtection(const CPDFOutputOptionDlg& options, MergeJob& job)
{
    job.protect = true;
    job.ownerPassword = options.m_ownerPassword;
    job.userPassword = options.m_userPassword;
    job.restrictPrinting = options.m_restrictPrinting;
    job.restrictAnnotation = options.m_restrictAnnotation;
    job.restrictFillingForms = options.m_restrictFillingForms;
    job.restrictCopying = options.m_restrictCopying;
}

void RunCompletionDialog(const QString& outputPath)
{
    CSavedMergeDlg dlg(theApp.GetMainWnd());
    switch (dlg.DoModal()) {
    case CSavedMergeDlg::IDOK:
        ShellOpen(outputPath);
        break;
    case CSavedMergeDlg::IDYES: {
        QString folder;
        QString name;
        // A file right under the root does not split; its folder is still
        // the one to show.
        if (!SplitPath(outputPath, folder, name))
            folder = QFileInfo(outputPath).absolutePath();
        ShellOpen(folder);
        break;
    }
    default:
        break;
    }
}

} // namespace

bool HasPagesFromTwoDocuments()
{
    const QString* first = nullptr;
    for (const CDoc* doc : theApp.g_docs) {
        if (doc->GetSelectedPageCount() <= 0)
            continue;
        if (!first)
            first = &doc->m_path;
        else if (doc->m_path != *first)
            return true;
    }
    return false;
}

bool AddDocumentPagesToJob(CDoc* doc, MergeJob& job)
{
    if (!doc->m_include)
        return true;
    const MergeSource source = doc->GetMergeSource();
    bool result = source.valid;
    // A file without pages has nothing that could be read.
    if (result && doc->GetPageCount() == 0)
        result = false;
    for (const PageRange& range : doc->m_pages) {
        if (!result)
            break;
        result = AddPageEntries(source, range.first, range.end, job) != 0;
    }
    if (!result)
        ShowAppMessageBox(FormatResString(IDS_ERROR_READING, doc->m_path), QMessageBox::Critical);
    return result;
}

void CFolvaneApp::OnSaveMerged()
{
    // 1-3. Something to merge, from at least two files.
    if (g_docs.empty()) {
        ShowError(IDS_NO_DOCUMENTS);
        return;
    }
    int selected = 0;
    for (const CDoc* doc : g_docs)
        selected += doc->GetSelectedPageCount();
    if (selected == 0) {
        ShowError(IDS_NO_PAGES);
        return;
    }
    if (!HasPagesFromTwoDocuments()) {
        ShowError(IDS_TWO_DOCUMENTS);
        return;
    }

    // 4. The output file, with the options that its dialog may run.
    CPDFOutputOptionDlg optionsDlg(nullptr);
    COutputFileDialog fileDlg(LoadResString(IDS_FILE_FILTER), GetMainWnd(), &optionsDlg);
    if (fileDlg.DoModal() != COutputFileDialog::IDOK)
        return;

    // 5. Test creation. The merge writes a new file beside the output, so
    //    that a name that cannot be written is refused before any work and
    //    an existing output is replaced only by a merge that succeeded.
    const QString outputPath = fileDlg.GetPathName();
    TempOutputFile written(outputPath);
    if (!written.Create()) {
        ShowError(IDS_CANNOT_SAVE);
        return;
    }

    // 6-7. The job, protected when the options asked for it.
    MergeJob job = MakeMergeJob(written.Path());
    if (fileDlg.m_optionsShown &&
        (!optionsDlg.m_ownerPassword.isEmpty() || !optionsDlg.m_userPassword.isEmpty()))
        CopyProtection(optionsDlg, job);

    // 8-9. Fill the job (up to the first document that fails) and merge.
    bool allAdded = true;
    try {
        for (CDoc* doc : g_docs) {
            if (!AddDocumentPagesToJob(doc, job)) {
                allAdded = false;
                break;
            }
        }
        MergeThroughSdk(job);
    } catch (const std::exception& e) {
        spdlog::error("Merging into {} failed: {}", outputPath.toStdString(), e.what());
        allAdded = false;
    }

    if (allAdded && !written.Commit()) {
        spdlog::error("Cannot replace {} by the merged file", outputPath.toStdString());
        allAdded = false;
    }

    // 10-12. Completion, or what the merge wrote goes and the output stays.
    if (allAdded) {
        RunCompletionDialog(outputPath);
    } else {
        written.Discard();
        ShowError(IDS_MERGE_FAILED);
    }
}
