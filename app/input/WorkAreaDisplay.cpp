/*
 * Shared behaviour for the displays of an input document box. Each display reaches its document
 * and view through its owning WorkAreaDoc, and places itself at a content-coordinate rectangle
 * sized by GetSize. It fits the page thumbnail into a square cell. Placing a display also moves
 * its controls and lets its stretched page copy go when it is out of view. Check boxes made here
 * sit on the view's viewport and are registered to the owner, so their clicks reach the box.
 */
#include "app/input/WorkAreaDisplay.h"

#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/documents/CDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>

// Paints one band of kPaintBandLines lines at a time and trims the last band. With bands of B
// lines, a rectangle 2B + 5 high takes three fills, the last one 5 lines high; an empty rectangle
// takes none.
void FillRectInBands(QPainter& graphics, const RyRect& rect, const QColor& color)
{
    for (int top = rect.top; top < rect.bottom; top += kPaintBandLines)
        graphics.fillRect(rect.left, top, rect.Width(),
                          std::min(kPaintBandLines, rect.bottom - top), color);
}

WorkAreaDisplay::WorkAreaDisplay(WorkAreaDoc* owner, int pageNumber)
    : PageDisplayBox(pageNumber), m_pOwner(owner)
{}

WorkAreaDisplay::~WorkAreaDisplay() = default;

void WorkAreaDisplay::ResetPosition()
{
    m_rect = RyRect();
}

const QImage* WorkAreaDisplay::GetBitmap(bool renderNow)
{
    CDoc* doc = Doc();
    return doc ? doc->GetPageBitmap(m_pageNumber, renderNow) : nullptr;
}

void WorkAreaDisplay::PositionControls(const RyRect&) {}

void WorkAreaDisplay::SetPosition(int x, int y, const RyRect& visible)
{
    // Placing a display at the top-left it already has does nothing, so its controls are not moved
    // again; ResetPosition clears m_rect so that the next placement goes through.
    if (x == m_rect.left && y == m_rect.top)
        return;
    const QSize size = GetSize();
    m_rect = RyRect(x, y, x + size.width(), y + size.height());
    PositionControls(visible);
    ReleaseStretchedCopyOutside(visible);
}

void WorkAreaDisplay::ReleaseStretchedCopyOutside(const RyRect& visible)
{
    if (!m_rect.Intersects(visible))
        ReleaseStretchedCopy();
}

void WorkAreaDisplay::Invalidate(const RyRect& visible)
{
    if (m_rect.Intersects(visible))
        View()->InvalidateViewRect(m_rect, true);
}

QString WorkAreaDisplay::GetToolText(QWidget*)
{
    // An empty text lets WorkAreaDoc::GetToolText go on to the next display.
    return {};
}

RyRect WorkAreaDisplay::GetThumbnailRect()
{
    // 1.-2. The page's shape, truncated to whole pixels; a page without a
    // width (ratio 0) takes the whole cell.
    const int t = g_thumbnailSize;
    CDoc* doc = Doc();
    const double ratio = doc ? doc->GetPageRatio(m_pageNumber) : 0.0;
    int width = t;
    int height = t;
    // Example: T = 100 and ratio 1.6 give a height of 62 (100 / 1.6, truncated), so the origin
    // below moves down by (100 - 62) / 2 = 19.
    if (ratio > 1)
        height = static_cast<int>(t / ratio);
    else if (ratio != 0)
        width = static_cast<int>(t * ratio);

    // 3. Centred in the cell.
    QPoint origin = GetCellOrigin();
    if (width < t)
        origin.rx() += (t - width) / 2;
    if (height < t)
        origin.ry() += (t - height) / 2;
    return RyRect(origin.x(), origin.y(), origin.x() + width, origin.y() + height);
}

CDoc* WorkAreaDisplay::Doc() const
{
    return m_pOwner ? m_pOwner->m_doc : nullptr;
}

CBaseAreaView* WorkAreaDisplay::View() const
{
    return m_pOwner ? m_pOwner->m_view : nullptr;
}

int WorkAreaDisplay::ScrollPos() const
{
    return View() ? View()->m_scrollPos : 0;
}

void WorkAreaDisplay::DrawFramedThumbnail(QPainter& graphics, const RyRect& thumb)
{
    DrawPageImage(graphics, thumb);
    // The frame is the outermost pixels of the thumbnail grown by 1.
    RyRect frame = thumb;
    frame.InflateRect(1, 1);
    graphics.save();
    graphics.setRenderHint(QPainter::Antialiasing, false);
    graphics.setPen(QPen(ColorFromRef(RyRGB(51, 51, 51)), 1));
    graphics.setBrush(Qt::NoBrush);
    // A rectangle drawn with a one-pixel aliased pen covers one pixel more than its size each way,
    // hence the -1. A thumbnail spanning x 10 to 59 gets its frame at x 9 and x 60.
    graphics.drawRect(frame.left, frame.top, frame.Width() - 1, frame.Height() - 1);
    graphics.restore();
}

void WorkAreaDisplay::ReleaseControl(QWidget* control)
{
    if (control && View())
        View()->UnregisterControl(control);
}

QWidget* WorkAreaDisplay::CreateCheckBox(const RyRect& rect, bool checked)
{
    CBaseAreaView* view = View();
    if (!view)
        return nullptr;
    // The check box lives on the viewport, so `rect` is in the viewport's client coordinates. It
    // is registered to the owner so that the view routes its clicks to the box. It is shown
    // explicitly because a child added to a visible parent stays hidden until shown.
    auto* check = new QCheckBox(view->viewport());
    check->setGeometry(rect.ToQRect());
    check->setChecked(checked);
    view->AttachControl(check, view->RegisterControl(m_pOwner));
    check->show();
    return check;
}

QSize WorkAreaDisplay::CheckBoxSize()
{
    QStyle* style = QApplication::style();
    return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth),
                 style->pixelMetric(QStyle::PM_IndicatorHeight));
}

int WorkAreaDisplay::ControlId(const QWidget* control)
{
    if (!control)
        return -1;
    bool ok = false;
    // A property that is missing or not a number gives -1.
    const int id = control->property(CBaseAreaView::kControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}

int WorkAreaDisplay::FontPixels(QPainter& graphics, int points)
{
    // -MulDiv(points, dpi, 72): rounded to the nearest pixel.
    const int dpi = graphics.device() ? graphics.device()->logicalDpiX() : 96;
    // Example: 12 points at 96 dpi give (1152 + 36) / 72 = 16 pixels; the result is never below 1.
    return std::max(1, (points * dpi + 36) / 72);
}
