#pragma once

#include "General/UI/ScrollCodes.h"
#include "General/Util/RyRect.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class BaseDisplayBox;
class CDoc;
class DragImageOverlay;
class QAction;
class QPainter;

// The scrollable area on which both areas of the main window are built. It
// draws nothing of its own: it owns an ordered list of display boxes, lays
// them out through ComputeContentHeight, scrolls them vertically, paints them
// and routes to them hover, tooltips, context menus, the notifications of
// their child controls, and the dragging of an item with a drag image and
// automatic scrolling.
//
// Coordinates: boxes live in content coordinates, x as in the client area
// (the viewport), y = client y + m_scrollPos. Everything handed to a box is in
// content coordinates; everything handed to Qt (updates, child widgets, the
// drag image, tool rectangles) is in client coordinates.
//
// Child controls of boxes are children of the viewport, created under an id
// from RegisterControl (100 + slot, lowest free slot first) and attached with
// AttachControl, which routes their signals to the box that registered them.
//
// User-interface thread only.
class CBaseAreaView : public QAbstractScrollArea, public ScrollCodes
{
    Q_OBJECT

public:
    // OnVScroll takes the scroll request codes of ScrollCodes.
    // Notification codes of OnCommand.
    enum
    {
        BN_CLICKED = 0,
        EN_KILLFOCUS = 0x200,
        EN_CHANGE = 0x300,
    };
    // Mouse flags of OnMouseMove, OnLButtonDown and OnLButtonUp.
    enum
    {
        MK_LBUTTON = 0x1,
        MK_RBUTTON = 0x2,
        MK_SHIFT = 0x4,
        MK_CONTROL = 0x8,
        MK_MBUTTON = 0x10,
    };
    // The auto-scroll timer's id and period while dragging.
    enum
    {
        ID_TIMER_AUTOSCROLL = 103,
        AUTOSCROLL_PERIOD_MS = 300,
    };
    // The first control id of the registry.
    static constexpr int kFirstControlId = 100;
    // The property of a child control that carries its id.
    static constexpr const char* kControlIdProperty = "folvaneControlId";

    // A tooltip's tool: a box's tool id with its rectangle, or a window
    // (a child control, or the viewport itself).
    struct ToolInfo
    {
        int id = 0;
        RyRect rect; // client coordinates
        BaseDisplayBox* box = nullptr;
        QWidget* window = nullptr; // set when the tool is a window
    };

    explicit CBaseAreaView(QWidget* parent = nullptr);
    ~CBaseAreaView() override;

    // 1. Invalidates the box through its InvalidateBox with the visible rect.
    virtual void RedrawBox(BaseDisplayBox* box);
    // 2. Invalidates a rectangle given in content coordinates.
    virtual void InvalidateViewRect(RyRect rect, bool erase);
    // 3. Frees the registry slots of doc's box, deletes the box, relays out
    //    and repaints; nothing when doc has no box here.
    virtual void RemoveDocumentBox(CDoc* doc);
    // 4. Does nothing here.
    virtual void MoveDocument(CDoc* doc, CDoc* after);
    // 5. Lays out for rect (the adjusted client rectangle), applying the
    //    scroll-bar rule.
    virtual void LayoutBoxes(RyRect rect);
    // 6. Client rectangle, AdjustContentRect, LayoutBoxes.
    virtual void Relayout();
    // 7. Leaves the rectangle as it is.
    virtual void AdjustContentRect(RyRect& rect);
    // 8. The background of a registered control; none here.
    virtual std::optional<QBrush> GetBoxCtlColor(QWidget* control, BaseDisplayBox* box);
    // 9. Paints every box in list order, in content coordinates, inside the
    //    painter's clip; the painter is left translated to content
    //    coordinates (OnPaint restores it afterwards).
    virtual void PaintContent(QPainter& dc);
    // 10. Scrolls by dy (dx is ignored), moves the child controls, tells the
    //     boxes and refreshes the hover.
    virtual void ScrollContent(int dx, int dy);
    // 11. Runs OnMouseMove(0, cursor) when the cursor is in the client area.
    virtual void RefreshHover();
    // 12.-19. Dragging.
    virtual bool CanDrag();
    virtual bool PickDragItem(int x, int y);
    virtual void BeginDrag();
    virtual void OnDragMove();
    virtual void EndDrag(bool cancel);
    virtual std::optional<QCursor> GetDragCursor();
    // Makes m_dragImage from bitmap scaled smoothly to width x height, white
    // made transparent; nothing without a bitmap.
    virtual void CreateDragImage(const QImage* bitmap, int width, int height);
    // No view here drags beyond itself; the image is always drawn in the
    // view.
    virtual bool IsDragOnDesktop();
    // 20. Places every box for rect (client coordinates) and returns the
    //     content height measured from the top of the client area; 0 here.
    virtual int ComputeContentHeight(RyRect rect);

    // 21.-31. Handlers; Qt's event handlers call them.
    virtual void OnPaint(QPaintEvent* event);
    // Applies GetBoxCtlColor to a registered control's palette; false when
    // the control keeps its default colours.
    virtual bool OnCtlColor(QWidget* control);
    virtual void OnSize();
    // `pos` is the bar's position for SB_THUMBPOSITION and SB_THUMBTRACK.
    virtual void OnVScroll(int code, int pos);
    // Fills m_toolTipText for `tool`; false for no text.
    virtual bool OnToolTipNeedText(const ToolInfo& tool);
    virtual void OnContextMenu(QWidget* window, const QPoint& screenPoint);
    virtual void OnDestroy();
    virtual void OnTimer(int id);
    // `flags` are the mouse buttons and modifiers held (0: none); the point
    // is in client coordinates.
    virtual void OnMouseMove(unsigned flags, const QPoint& point);
    virtual void OnLButtonDown(unsigned flags, const QPoint& point);
    virtual void OnLButtonUp(unsigned flags, const QPoint& point);

    // The tool under a client point: the first box whose GetToolHit claims
    // the point, else the child control there. 0 and tool.window null when
    // there is none.
    virtual int OnToolHitTest(const QPoint& point, ToolInfo* tool);
    // A notification of child control `id`, routed to its box. False for ids
    // outside the registry.
    virtual bool OnCommand(int id, int code);
    // A command-update handler of a context-menu item, run for every item
    // before the menu is shown (after the box's PrepareContextMenu).
    virtual void OnUpdateCommandUI(QAction* item, unsigned command);

    // Relayout, then repaints the whole client area.
    void RelayoutAndRedraw();
    BaseDisplayBox* FindBox(CDoc* doc) const;
    // Position of doc's box in m_boxes; m_boxes.size() when there is none.
    size_t FindBoxPosition(CDoc* doc) const;
    // The id under which `box` creates its next child control.
    int RegisterControl(BaseDisplayBox* box);
    // Destroys `control` and frees its slot when its id is in the registry;
    // other windows are left alone.
    void UnregisterControl(QWidget* control);
    // The same, and clears the box's pointer.
    template <class T> void UnregisterControl(QPointer<T>& control)
    {
        UnregisterControl(static_cast<QWidget*>(control.data()));
        control = nullptr;
    }
    // Makes `control` a child of the viewport under `id` (from
    // RegisterControl) and routes its notifications: a button's or check
    // box's clicked, a line edit's textChanged and loss of focus. Applies the
    // control colour.
    void AttachControl(QWidget* control, int id);
    // The box that registered control `id`, or null.
    BaseDisplayBox* GetControlBox(int id) const;
    // The registered control with `id`, or null.
    QWidget* GetControl(int id) const;

    // Applies OnCtlColor to every registered control again (their colours
    // follow their box's state); RelayoutAndRedraw and RedrawBox do it.
    void RefreshControlColors();

    // The client rectangle (the viewport's), and the visible rectangle: the
    // adjusted client rectangle moved down by m_scrollPos.
    RyRect GetClientRect() const;
    RyRect GetVisibleRect();
    bool HasVerticalScrollBar() const;
    // Width taken by the vertical scroll bar when it is shown.
    int GetScrollBarWidth() const;
    // Where the drag image is drawn now, in client coordinates; empty when
    // none is shown.
    RyRect GetDragImageRect() const;

    // Background of the area; set by a subclass before the view is shown.
    // No style: the palette's window colour.
    QBrush m_backgroundBrush;
    // The boxes in display order; owned.
    std::vector<BaseDisplayBox*> m_boxes;
    // Control registry: slot i belongs to the control with id 100 + i and
    // names the box that created it; null is a free slot. Not owning.
    std::vector<BaseDisplayBox*> m_controls;
    // 0 at the top, at most m_contentHeight minus the view height, 0
    // whenever the content fits.
    int m_scrollPos = 0;
    int m_contentHeight = 0;
    // Adjusted client height / 20, renewed at every layout.
    int m_lineStep = 0;
    // The last tooltip text.
    QString m_toolTipText;
    bool m_dragging = false;
    // The one drag image while dragging (white made transparent); null when
    // the drag runs without one.
    QImage m_dragImage;
    // Last cursor position of a drag, in content coordinates.
    QPoint m_dragPoint;
    // The dragged item's origin relative to the cursor; filled by
    // PickDragItem.
    QPoint m_dragOffset;
    // ID_TIMER_AUTOSCROLL while the auto-scroll timer runs, else 0.
    int m_scrollTimer = 0;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnScrollBarAction(int action);
    void SetScrollBarValue(int value);
    void ShowVerticalScrollBar(bool show);
    void ApplyPositionToBoxes();
    void UpdateDragImage();
    bool ShowToolTip(QEvent* event, QWidget* control);
    void DestroyControl(QWidget* control);
    static unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    QTimer m_autoScrollTimer;
    // Shows the drag image above the viewport's child controls; a child of
    // the viewport, owned by it.
    DragImageOverlay* m_dragOverlay = nullptr;
    // The visible rectangle of the last layout: a layout that changes its
    // size places the boxes anew even when the offset stays.
    RyRect m_lastLayoutVisible;
    // Guards against the viewport resizes that LayoutBoxes causes itself.
    bool m_inLayout = false;
    // Set while the view moves its own scroll bar.
    bool m_settingScrollBar = false;
};
