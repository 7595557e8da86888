#pragma once

#include "General/Util/RyRect.h"

class QImage;
class QPainter;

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
    // page that never renders keeps the placeholder.
    void DrawPageImage(QPainter& graphics, const RyRect& rect);

    // The page shown, from 1.
    int m_pageNumber = 0;
    // Borrowed from the document's page cache; never deleted by the box.
    const QImage* m_bitmap = nullptr;
};
