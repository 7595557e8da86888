#include "General/PDF/PDFInstance.h"

#include "General/PDF/CHiddenWnd.h"
#include "General/PDF/PDFInstanceManager.h"
#include "General/Util/WorkThread/RyLock.h"
#include "platform/viewer/XpdfViewer.h"

#include <algorithm>

PDFInstance::PDFInstance() = default;

PDFInstance::~PDFInstance()
{
    // 1. The viewer, then the host window (which frees its slot). The host
    //    may be gone already with the main window; the viewer still is ours.
    if (m_viewer)
        DestroyViewer();
    if (CHiddenWnd* host = m_hostWnd.data())
        host->Destroy();
    m_hostWnd = nullptr;

    // 2. The bitmaps: taken out under the lock, freed after it, since
    //    freeing one gives its pixels back to the page-bitmap store, under
    //    the store's own lock.
    decltype(m_pageBitmaps) bitmaps;
    {
        RyLock lock(m_bitmapLock);
        bitmaps.swap(m_pageBitmaps);
    }
}

bool PDFInstance::Open(const QString& path, int promptId)
{
    PDFInstanceManager& manager = GetPDFInstanceManager();

    // 1. Host window and viewer, the first time.
    if (!m_hostWnd) {
        m_hostWnd = manager.CreateHostWindow();
        if (!m_hostWnd)
            return false;
        if (!CreateViewer(QRect(0, 0, 0, 0), m_hostWnd.data(), false))
            return false;
    }

    // 2. The document, asking once for its password.
    if (!LoadDocument(path, nullptr, promptId, manager.GetMainWnd(), false))
        return false;

    // 3. The caches, one entry per page. Nobody else knows the instance yet;
    //    the locks cost nothing.
    const auto pages = static_cast<size_t>(std::max(0, pdfGetNumPages(m_viewer)));
    {
        RyLock lock(m_bitmapLock);
        m_pageBitmaps.resize(pages);
        m_pageFailed.resize(pages, false);
    }
    {
        RyLock lock(m_ratioLock);
        m_pageRatios.resize(pages, 0.0);
    }
    return true;
}

const QImage* PDFInstance::GetPageBitmap(int page, bool renderNow)
{
    const size_t index = static_cast<size_t>(page) - 1;

    // 1. A cached bitmap. Pages outside the document have no entry and are
    //    never rendered.
    {
        RyLock lock(m_bitmapLock);
        if (page < 1 || index >= m_pageBitmaps.size())
            return nullptr;
        if (m_pageBitmaps[index])
            return m_pageBitmaps[index].get();
        // 2. Later, on the worker; not again for a page that failed.
        if (!renderNow && m_pageFailed[index])
            return nullptr;
    }
    if (!renderNow) {
        GetPDFInstanceManager().QueuePageRetrieval(this, page);
        return nullptr;
    }

    // 3. Now, holding no lock.
    std::unique_ptr<QImage> bitmap;
    const bool rendered = RenderPage(page, bitmap, PAGE_RENDER_DPI, 0, false);

    // 4. The first bitmap stored wins.
    RyLock lock(m_bitmapLock);
    if (!rendered) {
        if (!m_pageBitmaps[index])
            m_pageFailed[index] = true;
        return nullptr;
    }
    if (!m_pageBitmaps[index])
        m_pageBitmaps[index] = std::move(bitmap);
    m_pageFailed[index] = false;
    return m_pageBitmaps[index].get();
}

double PDFInstance::GetPageRatio(int page)
{
    const size_t index = static_cast<size_t>(page) - 1;
    bool cached = false;

    // 1. A known ratio.
    {
        RyLock lock(m_ratioLock);
        cached = page >= 1 && index < m_pageRatios.size();
        if (cached && m_pageRatios[index] != 0.0)
            return m_pageRatios[index];
    }

    // 2. From the viewer, without the lock.
    const int rotation = pdfGetPageRotation(m_viewer, page);
    double ratio = GetMediaBoxRatio(page);
    if (ratio != 0.0 && (rotation == 90 || rotation == 270))
        ratio = 1.0 / ratio;

    // 3. Stored for the next time (pages outside the document have no
    //    entry).
    if (cached) {
        RyLock lock(m_ratioLock);
        m_pageRatios[index] = ratio;
    }
    return ratio;
}
