#pragma once

#include "app/areas/BaseDisplayBox.h"

#include <QPoint>
#include <QSize>

#include <vector>

class QImage;
class WorkAreaDisplay;
class WorkAreaDocDisplay;

// The box of one document in the input area: its header and, while the
// document is expanded, one page box per page. It places its displays in the
// area's flowing layout, paints its background, reacts to the events that
// concern it, and offers the drag image and the drop mark with which the area
// reorders documents.
//
// Layout, with T = g_thumbnailSize: the header is T + 39 wide (T + 45 while
// expanded) and T + 63 high; a page box is T + 14 by T + 34. Displays follow
// each other 6 apart along a row; the page boxes of the header's row stand
// 24 lower than the header; a display that does not fit the area's width
// starts a new row 12 below the tallest display of the row before.
class WorkAreaDoc : public BaseDisplayBox
{
public:
    WorkAreaDoc(CBaseAreaView* view, CDoc* doc);
    ~WorkAreaDoc() override;

    void Paint(QPainter& graphics, const RyRect* clipBox) override;
    void OnControlClicked(int controlId) override;
    void OnControlChanged(int controlId) override;
    void OnControlKillFocus(int controlId) override;
    void PositionBox(const RyRect* visibleRect) override;
    void InvalidateBox(const RyRect* visibleRect) override;
    void OnEvent(int event, void* data) override;
    int GetToolHit(int x, int y, RyRect* toolRect) override;
    QString GetToolText(int toolId) override;
    QString GetToolText(QWidget* control) override;
    unsigned GetContextMenuId(int x, int y, void** data) override;
    void PrepareContextMenu(QMenu* popup, void* data) override;
    void OnContextCommand(unsigned command, void* data) override;
    bool HitTest(int x, int y) override;
    std::optional<QCursor> SetHover(bool hovered, const RyRect* visibleRect) override;

    // The header's first page (rendered at once when not cached), its size
    // and where its top-left lies relative to (x, y). False unless (x, y) is
    // on the header.
    virtual bool GetDragImage(int x, int y, const QImage** bitmap, QSize* size, QPoint* offset);
    // Whether a dragged document dropped at (x, y) lands beside this box,
    // and on which side (*after). False when the point is not this box's.
    virtual bool DropTest(int x, int y, bool* after);
    // Shows or hides the drop mark before or after the box.
    virtual void SetDropMark(bool on, bool after);

    // Places the displays from (x, y) on, against `area` (the visible part
    // of the content); reads and raises the running row height. Returns
    // where the next box may start.
    QPoint LayoutDisplays(int x, int y, const RyRect& area, int& rowHeight);
    // Shows (one page box per page) or hides the page boxes, then relays out
    // and repaints the area.
    void SetExpanded(bool expand);
    bool IsExpanded() const { return m_displays.size() > 1; }
    // Red for a page-range text that is not valid, else the window-text
    // colour.
    COLORREF GetRangeTextColor(int controlId);
    // The header's rectangle.
    const RyRect& GetHeaderRect() const;
    WorkAreaDocDisplay* GetHeader() const;
    // The bar 6 wide and T high in the gap beside the box.
    RyRect GetDropMarkRect() const;

    // Owned; element 0 is the header, 1..n the page boxes while expanded.
    std::vector<WorkAreaDisplay*> m_displays;
    // A display after the header had to begin a new row.
    bool m_wrapped = false;
    bool m_hover = false;
    bool m_dropMark = false;
    bool m_dropAfter = false;

private:
    void PaintRowBackground(QPainter& graphics, const RyRect& clip, const RyRect& row,
                            const RyRect* previous);
};
