#pragma once

#include "General/PDF/CHiddenWnd.h"
#include "General/PDF/PDFViewWrapper.h"
#include "General/Util/WorkThread/RyLockable.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class PDFInstanceManager;

// One PDF document opened through the viewer library on a hidden host window
// of its own, shared by the documents that hold it (m_refCount, changed only
// under the manager's lock) and with two per-page caches: rendered bitmaps
// and width-to-height ratios, each under its own lock. Neither cache lock is
// held across a call into the viewer library.
//
// A cache entry goes from empty to its value once and keeps it until the
// instance is destroyed; borrowed bitmaps stay valid until then. A page whose
// rendering failed is remembered as failed, so painting its box does not
// queue it again and again; asking with renderNow true still tries it.
//
// Lock order: the manager's lock, then a cache lock; nothing takes the
// manager's lock while it holds a cache lock.
class PDFInstance : public PDFViewWrapper
{
public:
    PDFInstance();
    ~PDFInstance() override;

    // Creates the host window and the viewer on the first call, then loads
    // `path` (one password prompt at most, string `promptId`) and sizes the
    // caches to its page count.
    virtual bool Open(const QString& path, int promptId);

    // The cached bitmap of `page` (from 1), borrowed. When there is none:
    // renderNow false queues the page for the worker and returns null (a page
    // that failed before is not queued again); renderNow true renders it now,
    // outside every lock, and stores it unless another rendering stored one
    // meanwhile, which is then returned.
    const QImage* GetPageBitmap(int page, bool renderNow);

    // Width / height of `page` as displayed: the crop box's ratio, inverted
    // for a page turned by a quarter. Cached once known (0.0 is asked again).
    double GetPageRatio(int page);

    int GetRefCount() const { return m_refCount; }
    CHiddenWnd* GetHostWnd() const { return m_hostWnd; }

protected:
    friend class PDFInstanceManager;

    QPointer<CHiddenWnd> m_hostWnd;
    int m_refCount = 0;
    mutable RyLockable m_bitmapLock;
    std::vector<std::unique_ptr<QImage>> m_pageBitmaps;
    std::vector<bool> m_pageFailed;
    mutable RyLockable m_ratioLock;
    std::vector<double> m_pageRatios;
};
