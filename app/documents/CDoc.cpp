/*
 * Ties a document to an open instance that is shared through the PDF instance manager. Open finds
 * or opens and registers an instance, Close releases it, and the page queries pass through to it,
 * answering 0 or null without one. The setters send an event only when the value really changes.
 */
#include "app/documents/CDoc.h"

#include "app/common/EventNotify.h"
#include "app/documents/FolvaneInstance.h"
#include "app/merge/MergeJob.h"

#include "General/PDF/PDFInstanceManager.h"

#include "platform/viewer/XpdfViewer.h"

CDoc::CDoc() = default;

CDoc::~CDoc()
{
    Close();
}

bool CDoc::Open(const QString& path)
{
    // The previous instance is released first, so an Open that fails leaves the document without
    // any instance.
    Close();

    PDFInstanceManager& manager = GetPDFInstanceManager();
    // A file another document already holds is shared as it is: no prompt.
    m_pInstance = static_cast<FolvaneInstance*>(manager.FindInstance(path, true));
    if (!m_pInstance) {
        auto* instance = new FolvaneInstance;
        if (!instance->OpenForMerge(path)) {
            // The new instance was never registered, so it is deleted here directly.
            delete instance;
            return false;
        }
        manager.RegisterInstance(path, instance);
        m_pInstance = instance;
    }

    m_path = path;
    // A file without pages chooses nothing: the empty range adds no page.
    m_pages.RemoveAll();
    // The range end is exclusive: 10 pages give {1, 11}, and 0 pages give the empty range {1, 1}.
    m_pages.Add(PageRange{1, GetPageCount() + 1});
    return true;
}

void CDoc::Close()
{
    if (!m_pInstance)
        return;
    FolvaneInstance* instance = m_pInstance;
    // The pointer is cleared before the release, so the document never keeps a released instance.
    m_pInstance = nullptr;
    GetPDFInstanceManager().ReleaseInstance(instance);
}

int CDoc::GetPageCount() const
{
    if (!m_pInstance)
        return 0;
    return pdfGetNumPages(m_pInstance->GetViewer());
}

int CDoc::GetSelectedPageCount() const
{
    return m_include ? m_pages.CountPages() : 0;
}

const QImage* CDoc::GetPageBitmap(int page, bool renderNow)
{
    return m_pInstance ? m_pInstance->GetPageBitmap(page, renderNow) : nullptr;
}

double CDoc::GetPageRatio(int page)
{
    return m_pInstance ? m_pInstance->GetPageRatio(page) : 0.0;
}

void CDoc::SetPages(const PageRangeList& pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    NotifyMainWindow(EVENT_DOC_PAGES_CHANGED, this);
}

void CDoc::SetInclude(bool include)
{
    if (include == m_include)
        return;
    m_include = include;
    NotifyMainWindow(EVENT_DOC_INCLUDE_CHANGED, this);
}

MergeSource CDoc::GetMergeSource() const
{
    return MakeMergeSource(m_path, m_pInstance ? m_pInstance->GetPassword() : QString());
}
