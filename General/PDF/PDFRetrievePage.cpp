#include "General/PDF/PDFRetrievePage.h"

#include "General/PDF/PDFInstance.h"
#include "General/PDF/PDFInstanceManager.h"

PDFRetrievePage::PDFRetrievePage(PDFInstance* instance, int page)
    : m_pInstance(instance), m_page(page)
{}

PDFRetrievePage::~PDFRetrievePage() = default;

void PDFRetrievePage::Execute()
{
    // 1. A cached bitmap is found without rendering again.
    m_pInstance->GetPageBitmap(m_page, true);
    // 2. Reported whether or not a bitmap came of it.
    if (PDFInstanceManager::PDFPageCallback* callback = GetPDFInstanceManager().GetPageCallback())
        callback->OnPageRetrieved(m_pInstance, m_page);
}
