#pragma once

#include "General/Util/RyRect.h"

#include <QPixmap>
#include <QPoint>

class QImage;
class QPainter;

// Qt's raster painter splits a fill or a copy of more than about 95 lines
// across its worker threads, whose hand-off costs more than the work for the
// small rectangles of the areas; these keep each call below that.
constexpr int kPaintBandLines = 64;
void DrawPixmapInBands(QPainter& graphics, QPoint topLeft, const QPixmap& pixmap);

// The part of a box that shows one page thumbnail: the cached page image
// stretched into its rectangle, or the placeholder text while the page is
// being rendered.
class PageDisplayBox
{
public:
    explicit PageDisplayBox(int pageNumber);
    virtual ~PageDisplayBox();

    // Empties the box's rectangle so that the next layout places it anew.
    virtual void ResetPosition() = 0;
    // The page's cached image from the owner's document, or null; with
    // renderNow false a missing page is queued for rendering, with true it is
    // rendered at once on the calling thread.
    virtual const QImage* GetBitmap(bool renderNow) = 0;

    // Draws the page into rect (already fitted to the page's aspect ratio by
    // the caller). Asks GetBitmap(false) at every paint until it answers; a
    // page that never renders keeps the placeholder. The page stretched to
    // the rectangle is kept, so a repaint only copies pixels, until the
    // rectangle's size changes or ReleaseStretchedCopy.
    void DrawPageImage(QPainter& graphics, const RyRect& rect);

    // Lets the stretched copy go, for a box that left the view: the cache
    // keeps the page, and a copy per box of a long document would double the
    // memory it needs.
    void ReleaseStretchedCopy();
    bool HasStretchedCopy() const { return !m_stretched.isNull(); }

    // The page shown, from 1.
    int m_pageNumber = 0;
    // Borrowed from the document's page cache; never deleted by the box.
    const QImage* m_bitmap = nullptr;

private:
    // m_bitmap stretched to the last rectangle it was drawn into.
    QPixmap m_stretched;
    const QImage* m_stretchedFrom = nullptr;
};
