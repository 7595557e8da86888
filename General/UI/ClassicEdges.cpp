#include "General/UI/ClassicEdges.h"

#include <QPainter>

namespace classic {
namespace {

// One ring of an edge, one pixel wide: `topLeft` on the top and left sides,
// `bottomRight` on the bottom and right sides (which own the corners they
// share).
void drawRing(QPainter& painter, const RyRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.IsRectEmpty())
        return;
    const QColor tl = ColorFromRef(topLeft);
    const QColor br = ColorFromRef(bottomRight);
    painter.fillRect(QRect(r.left, r.top, r.Width() - 1, 1), tl);
    painter.fillRect(QRect(r.left, r.top, 1, r.Height() - 1), tl);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), br);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), br);
}

} // namespace

void DrawSunkenEdge(QPainter& painter, const RyRect& rect)
{
    drawRing(painter, rect, kShadow, kHighlight);
    RyRect inner = rect;
    inner.DeflateRect(1, 1);
    drawRing(painter, inner, kDarkShadow, kLight);
}

void DrawRaisedEdge(QPainter& painter, const RyRect& rect)
{
    drawRing(painter, rect, kLight, kDarkShadow);
    RyRect inner = rect;
    inner.DeflateRect(1, 1);
    drawRing(painter, inner, kHighlight, kShadow);
}

void DrawPushButtonFrame(QPainter& painter, const RyRect& rect, bool inactive)
{
    if (rect.IsRectEmpty())
        return;
    painter.fillRect(rect.ToQRect(), ColorFromRef(kFace));
    if (inactive) {
        drawRing(painter, rect, kShadow, kShadow);
        return;
    }
    DrawRaisedEdge(painter, rect);
}

} // namespace classic
