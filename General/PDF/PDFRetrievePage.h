#pragma once

#include "General/Util/WorkThread/WorkItem.h"

class PDFInstance;

// One page request for the engine's worker: render the page into its
// instance's cache, then report it through the page callback, also when the
// rendering failed. The instance is not counted as a reference: the manager
// keeps it alive while a request of it is queued or running. A request has
// nothing to cancel; a release waits for it instead.
class PDFRetrievePage : public WorkItem
{
public:
    PDFRetrievePage(PDFInstance* instance, int page);
    ~PDFRetrievePage() override;

    void Execute() override;

    PDFInstance* const m_pInstance;
    const int m_page;
};
