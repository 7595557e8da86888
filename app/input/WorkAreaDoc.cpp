/*
 * Implements one document's box in the input area: a header display kept at index 0, followed by
 * one page display per page while the box is expanded. LayoutDisplays places the displays in rows
 * and sets m_wrapped, which DropTest and the view's row breaking then read. Paint draws the row
 * backgrounds, joined by bands, then the header face, the displays and the drop mark. The box
 * answers hit, drop and drag-image queries for the view. It passes control, tooltip, context-menu
 * and document events on to its displays, and it owns and deletes every display.
 */
#include "app/input/WorkAreaDoc.h"

#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDisplay.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/input/WorkAreaPageDisplay.h"
#include "app/common/EventNotify.h"
#include "app/documents/CDoc.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace {

constexpr COLORREF kRowColor = RyRGB(176, 196, 222);
constexpr COLORREF kDropMarkColor = RyRGB(68, 68, 68);
constexpr COLORREF kInvalidRangeColor = RyRGB(255, 0, 0);

// Smallest rectangle covering both; for example (0,0,10,10) and (20,5,30,40) give (0,0,30,40).
RyRect Union(const RyRect& a, const RyRect& b)
{
    return RyRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

} // namespace

WorkAreaDoc::WorkAreaDoc(CBaseAreaView* view, CDoc* doc) : BaseDisplayBox(view, doc)
{
    // The header is made here and stays at index 0 for the box's whole life. GetHeader,
    // GetHeaderRect, the layout and the hit tests all read m_displays.front().
    m_displays.push_back(new WorkAreaDocDisplay(this));
}

WorkAreaDoc::~WorkAreaDoc()
{
    for (WorkAreaDisplay* display : m_displays)
        delete display;
}

WorkAreaDocDisplay* WorkAreaDoc::GetHeader() const
{
    return static_cast<WorkAreaDocDisplay*>(m_displays.front());
}

const RyRect& WorkAreaDoc::GetHeaderRect() const
{
    return m_displays.front()->m_rect;
}

void WorkAreaDoc::SetExpanded(bool expand)
{
    if (expand) {
        // The count is asked anew before each page.
        for (int page = 1; m_doc && page <= m_doc->GetPageCount(); ++page)
            m_displays.push_back(new WorkAreaPageDisplay(this, page));
    } else {
        for (size_t i = 1; i < m_displays.size(); ++i)
            delete m_displays[i];
        // Collapsing deletes the page displays and keeps only the header.
        m_displays.resize(1);
    }
    if (m_view)
        m_view->RelayoutAndRedraw();
}

QPoint WorkAreaDoc::LayoutDisplays(int x, int y, const RyRect& area, int& rowHeight)
{
    // 1. Wrapping is judged against the area's width, not its right edge.
    m_wrapped = false;
    int extra = 0;
    // Example: area left 3 and width 500. A display 120 wide at x 400 gives 520 > 500, so it
    // starts a new row at x 3, lowered by 12 plus the row height. The x > area.left test keeps a
    // display too wide for an empty row on that row, instead of wrapping it again and again.
    const int width = area.right - area.left;
    for (size_t i = 0; i < m_displays.size(); ++i) {
        WorkAreaDisplay* display = m_displays[i];
        // 2. A display that does not fit begins a new row.
        const QSize size = display->GetSize();
        if (x + size.width() > width && x > area.left) {
            x = area.left;
            y += 12 + rowHeight;
            rowHeight = 0;
            extra = 0;
            // Only a page display that wraps marks the box as spanning rows; a header that wraps
            // just starts the whole box on a new row.
            if (i > 0)
                m_wrapped = true;
        }
        // 3. The page boxes of the header's row stand 24 lower.
        display->SetPosition(x, y + extra, area);
        // rowHeight comes in from the caller and carries over between boxes that share a row. The
        // returned x already includes the 6-pixel gap after the last display.
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + 6;
        if (i == 0)
            extra = 24;
    }
    return QPoint(x, y);
}

void WorkAreaDoc::PaintRowBackground(QPainter& graphics, const RyRect& clip, const RyRect& row,
                                     const RyRect* previous)
{
    const QColor color = ColorFromRef(kRowColor);
    const RyRect part = row.Intersected(clip);
    if (!part.IsRectEmpty())
        FillRectInBands(graphics, part, color);
    if (!previous)
        return;
    // The band runs from the previous row's bottom to this row's top, across the width of both
    // rows: rows (3,10,400,150) and (3,162,250,300) give the band (3,150,400,162).
    const RyRect band(std::min(row.left, previous->left), previous->bottom,
                      std::max(row.right, previous->right), row.top);
    const RyRect bandPart = band.Intersected(clip);
    if (!bandPart.IsRectEmpty())
        FillRectInBands(graphics, bandPart, color);
}

void WorkAreaDoc::Paint(QPainter& graphics, const RyRect* clipBox)
{
    if (!clipBox)
        return;
    const RyRect& clip = *clipBox;
    const RyRect& header = GetHeaderRect();
    // 1. Nothing of the box meets the clip.
    if (header.top > clip.bottom || m_displays.back()->m_rect.bottom < clip.top)
        return;

    // 2. The rows of an expanded box, joined by bands over the gaps.
    const bool expanded = IsExpanded();
    if (expanded) {
        // Displays join the current row while they overlap it vertically; a display that starts at
        // or below the row's bottom closes it. The first row closed, which is the header's row, is
        // stretched 6 pixels down; each later row is joined to the one before it by a band.
        RyRect row = header;
        RyRect previous;
        bool closedOne = false;
        auto closeRow = [&]() {
            if (!closedOne)
                row.bottom += 6;
            PaintRowBackground(graphics, clip, row, closedOne ? &previous : nullptr);
            previous = row;
            closedOne = true;
        };
        for (size_t i = 1; i < m_displays.size(); ++i) {
            const RyRect& r = m_displays[i]->m_rect;
            if (row.bottom > r.top) {
                row = Union(row, r);
            } else {
                closeRow();
                row = r;
            }
        }
        closeRow();
    }

    // 3. The header's face; an expanded header shows the row's colour
    // unless hovered.
    if (!expanded || m_hover) {
        RyRect face = header;
        // The face of an expanded header stops 6 pixels short on the right, so that strip keeps
        // the row colour.
        if (expanded)
            face.right -= 6;
        const RyRect part = face.Intersected(clip);
        if (!part.IsRectEmpty())
            FillRectInBands(graphics, part, ColorFromRef(GetHeader()->GetFaceColor()));
    }

    // 4. The displays that meet the clip.
    for (WorkAreaDisplay* display : m_displays)
        if (display->m_rect.Intersects(clip))
            display->Paint(graphics);

    // 5. The drop mark: a bar with rounded corners.
    if (m_dropMark) {
        RyRect mark = GetDropMarkRect();
        // The bar is drawn 1 pixel inside its rectangle, antialiased, filled and outlined in the
        // same colour.
        mark.DeflateRect(1, 1);
        QPainterPath path;
        path.addRoundedRect(QRectF(mark.left, mark.top, mark.Width(), mark.Height()), 1, 1);
        graphics.save();
        graphics.setRenderHint(QPainter::Antialiasing, true);
        const QColor color = ColorFromRef(kDropMarkColor);
        graphics.fillPath(path, color);
        graphics.setPen(QPen(color, 1));
        graphics.drawPath(path);
        graphics.restore();
    }
}

RyRect WorkAreaDoc::GetDropMarkRect() const
{
    const int t = g_thumbnailSize;
    // After the box: a bar 6 wide just right of the last display, moved 1 pixel left. Before it: a
    // bar 6 wide just left of the header. Each is T high and ends 6 above its display's bottom;
    // with T = 100 and a header at (10,20,130,150), the mark is (4,44,10,144).
    if (m_dropAfter) {
        const RyRect& last = m_displays.back()->m_rect;
        return RyRect(last.right, last.bottom - t - 6, last.right + 6, last.bottom - 6)
            .Offset(-1, 0);
    }
    const RyRect& header = GetHeaderRect();
    return RyRect(header.left - 6, header.bottom - t - 6, header.left, header.bottom - 6);
}

void WorkAreaDoc::SetDropMark(bool on, bool after)
{
    if (on == m_dropMark && after == m_dropAfter)
        return;
    // The old mark is invalidated before the flags change, because its rectangle depends on
    // m_dropAfter; the new mark is invalidated after.
    if (m_dropMark && m_view)
        m_view->InvalidateViewRect(GetDropMarkRect(), true);
    m_dropMark = on;
    m_dropAfter = after;
    if (m_dropMark && m_view)
        m_view->InvalidateViewRect(GetDropMarkRect(), true);
}

bool WorkAreaDoc::DropTest(int x, int y, bool* after)
{
    // The tests run in order, and *after is written only when true is returned. For the last test,
    // header left 10 and last right 410 give a middle of 210, so x 250 lands after the box and x
    // 150 before it.
    const RyRect& header = GetHeaderRect();
    const RyRect& last = m_displays.back()->m_rect;
    // 1. Above the header: before it.
    if (y < header.top) {
        *after = false;
        return true;
    }
    // 2. Below the box: not this box's.
    if (y > last.bottom)
        return false;
    // 3. A box of several rows splits at its vertical middle.
    if (m_wrapped) {
        *after = y > (header.top + last.bottom) / 2;
        return true;
    }
    // 4. Otherwise at its horizontal middle; right of it is not its.
    if (x > last.right)
        return false;
    *after = x > (header.left + last.right) / 2;
    return true;
}

bool WorkAreaDoc::GetDragImage(int x, int y, const QImage** bitmap, QSize* size, QPoint* offset)
{
    if (!GetHeaderRect().PtInRect(QPoint(x, y)))
        return false;
    WorkAreaDocDisplay* header = GetHeader();
    // The first page, rendered now when it is not cached yet.
    *bitmap = header->GetBitmap(true);
    const RyRect r = header->GetThumbnailRect();
    // The offset is minus the cursor's distance into the thumbnail, clamped to the thumbnail. With
    // left 10 and right 60, x 30 gives -20, x 5 gives 0 and x 70 gives -50.
    auto along = [](int p, int low, int high) {
        if (p <= low)
            return 0;
        if (p > high)
            return low - high;
        return low - p;
    };
    *offset = QPoint(along(x, r.left, r.right), along(y, r.top, r.bottom));
    *size = QSize(r.Width(), r.Height());
    return true;
}

void WorkAreaDoc::OnControlClicked(int controlId)
{
    // The search stops at the first display that claims the id.
    for (WorkAreaDisplay* display : m_displays)
        if (display->OnClicked(controlId))
            return;
}

void WorkAreaDoc::OnControlChanged(int controlId)
{
    // The page-range edit belongs to the header.
    GetHeader()->ParsePageRangeEdit(controlId);
}

void WorkAreaDoc::OnControlKillFocus(int controlId)
{
    GetHeader()->ResetPageRangeEdit(controlId);
}

void WorkAreaDoc::PositionBox(const RyRect* visibleRect)
{
    if (!visibleRect)
        return;
    for (WorkAreaDisplay* display : m_displays) {
        display->PositionControls(*visibleRect);
        display->ReleaseStretchedCopyOutside(*visibleRect);
    }
}

void WorkAreaDoc::InvalidateBox(const RyRect* visibleRect)
{
    if (!visibleRect)
        return;
    for (WorkAreaDisplay* display : m_displays)
        display->Invalidate(*visibleRect);
}

void WorkAreaDoc::OnEvent(int event, void* data)
{
    switch (event) {
    case EVENT_DOC_INCLUDE_CHANGED:
        GetHeader()->Refresh();
        break;
    case EVENT_DOC_PAGES_CHANGED:
        GetHeader()->RefreshRangeText();
        for (WorkAreaDisplay* display : m_displays)
            display->Refresh();
        break;
    case EVENT_PAGE_SIZE_CHANGED:
        // Positions are reset first, so SetPosition's same-place shortcut does not skip displays
        // whose size has changed.
        for (WorkAreaDisplay* display : m_displays)
            display->ResetPosition();
        if (m_view)
            m_view->RelayoutAndRedraw();
        break;
    case EVENT_PAGE_RETRIEVED: {
        const auto* info = static_cast<const PageRetrievedInfo*>(data);
        if (!info || info->doc != m_doc || !m_view)
            break;
        // Page n is shown by display n (and page 1 by the header as well).
        auto invalidate = [this, info](size_t i) {
            // The index check and the page match limit a collapsed box, which holds only the
            // header, to page 1. Page 3 invalidates display 3 of an expanded box and nothing in a
            // collapsed one.
            if (i < m_displays.size() && m_displays[i]->m_pageNumber == info->page)
                m_view->InvalidateViewRect(m_displays[i]->m_rect, false);
        };
        if (info->page == 1)
            invalidate(0);
        if (info->page >= 1)
            invalidate(static_cast<size_t>(info->page));
        break;
    }
    default:
        break;
    }
}

int WorkAreaDoc::GetToolHit(int x, int y, RyRect* toolRect)
{
    return GetHeader()->GetToolHit(x, y, toolRect);
}

QString WorkAreaDoc::GetToolText(int toolId)
{
    return GetHeader()->GetToolText(toolId);
}

QString WorkAreaDoc::GetToolText(QWidget* control)
{
    for (WorkAreaDisplay* display : m_displays) {
        // The first display with a non-empty text wins.
        QString text = display->GetToolText(control);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

unsigned WorkAreaDoc::GetContextMenuId(int x, int y, void** data)
{
    // Points above the header or below the last display hit nothing. The display that answered is
    // handed back through data, and PrepareContextMenu and OnContextCommand cast that pointer back
    // to a WorkAreaDisplay.
    if (y < GetHeaderRect().top || y > m_displays.back()->m_rect.bottom)
        return 0;
    for (WorkAreaDisplay* display : m_displays) {
        const unsigned id = display->GetContextMenuId(QPoint(x, y));
        if (id != 0) {
            if (data)
                *data = display;
            return id;
        }
    }
    return 0;
}

void WorkAreaDoc::PrepareContextMenu(QMenu* popup, void* data)
{
    if (data)
        static_cast<WorkAreaDisplay*>(data)->PrepareContextMenu(popup);
}

void WorkAreaDoc::OnContextCommand(unsigned command, void* data)
{
    if (data)
        static_cast<WorkAreaDisplay*>(data)->OnContextCommand(command);
}

bool WorkAreaDoc::HitTest(int x, int y)
{
    // Only the header counts, so a drag can start from the header alone.
    return GetHeaderRect().PtInRect(QPoint(x, y));
}

std::optional<QCursor> WorkAreaDoc::SetHover(bool hovered, const RyRect* visibleRect)
{
    // Only a change of state repaints: the header's button faces follow the hover state and the
    // header is invalidated. No cursor is ever returned.
    if (hovered != m_hover) {
        m_hover = hovered;
        GetHeader()->UpdateButtonFaces();
        if (visibleRect)
            GetHeader()->Invalidate(*visibleRect);
    }
    return std::nullopt;
}

COLORREF WorkAreaDoc::GetRangeTextColor(int controlId)
{
    WorkAreaDocDisplay* header = GetHeader();
    // Red only for the range edit when its text is not valid; otherwise the palette's window text
    // colour, converted to a COLORREF.
    if (header->IsRangeEdit(controlId) && !header->IsRangeTextValid())
        return kInvalidRangeColor;
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    return RyRGB(text.red(), text.green(), text.blue());
}
