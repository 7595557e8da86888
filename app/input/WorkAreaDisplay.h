#pragma once

#include "app/areas/PageDisplayBox.h"

#include "General/Util/RyRect.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class CBaseAreaView;
class QColor;
class CDoc;
class QMenu;
class QPainter;
class QWidget;
class WorkAreaDoc;

// A fill in bands of kPaintBandLines, as DrawPixmapInBands copies.
void FillRectInBands(QPainter& graphics, const RyRect& rect, const QColor& color);

// One display of an input document box: the header or a page box. It knows
// its owner and its rectangle (content coordinates), fits the page thumbnail
// into its T x T cell by the page's aspect ratio (T = g_thumbnailSize),
// places itself and invalidates itself. The owner creates and deletes it.
class WorkAreaDisplay : public PageDisplayBox
{
public:
    WorkAreaDisplay(WorkAreaDoc* owner, int pageNumber);
    ~WorkAreaDisplay() override;
    WorkAreaDisplay(const WorkAreaDisplay&) = delete;
    WorkAreaDisplay& operator=(const WorkAreaDisplay&) = delete;

    // Empties m_rect, so the next SetPosition places the display whatever
    // the position.
    void ResetPosition() override;
    // The page from the owner's document's cache (renderNow: see CDoc).
    const QImage* GetBitmap(bool renderNow) override;

    virtual void Paint(QPainter& graphics) = 0;
    virtual QSize GetSize() = 0;
    // A click of a control; true when the control is this display's.
    virtual bool OnClicked(int controlId) = 0;
    // The controls' states follow the document again.
    virtual void Refresh() = 0;
    // Creates the child controls whose rectangles meet `visible`, moves
    // those that exist, destroys those that left it.
    virtual void PositionControls(const RyRect& visible);
    // Places the display's top-left at (x, y); nothing when it is there.
    virtual void SetPosition(int x, int y, const RyRect& visible);
    // Invalidates m_rect when it meets `visible`.
    virtual void Invalidate(const RyRect& visible);
    virtual QString GetToolText(QWidget* control);
    virtual unsigned GetContextMenuId(QPoint point) = 0;
    virtual void PrepareContextMenu(QMenu* menu) = 0;
    virtual void OnContextCommand(unsigned command) = 0;
    // Top-left of the T x T thumbnail cell.
    virtual QPoint GetCellOrigin() = 0;

    // The page image fitted into the cell by its aspect ratio and centred.
    // Example: T = 100 and ratio 0.5 give 50 x 100 at (cell.x + 25, cell.y).
    RyRect GetThumbnailRect();

    // Lets the stretched copy of the page go once the display is out of
    // `visible`.
    void ReleaseStretchedCopyOutside(const RyRect& visible);

    // Not owned: the box that owns this display.
    WorkAreaDoc* m_pOwner = nullptr;
    // All zero until placed, and after ResetPosition.
    RyRect m_rect;

protected:
    CDoc* Doc() const;
    CBaseAreaView* View() const;
    int ScrollPos() const;
    // Draws the thumbnail (or the placeholder) into `thumb` and its frame of
    // one pixel around it.
    void DrawFramedThumbnail(QPainter& graphics, const RyRect& thumb);
    // Shows a child control at `rect` (content coordinates) while it meets
    // `visible`: moves it when it exists, else asks `create` to make it at
    // the rectangle in client coordinates; releases it once it is out of
    // view. `create` returns the new control (null when creation failed).
    template <class Control, class Create>
    void PlaceControl(QPointer<Control>& control, const RyRect& rect, const RyRect& visible,
                      Create create);
    // Destroys the control through the view, which frees its id.
    void ReleaseControl(QWidget* control);
    // Makes an empty-captioned check box at `rect` (client coordinates),
    // registered to the owner, ticked as given.
    QWidget* CreateCheckBox(const RyRect& rect, bool checked);

    // The check-box indicator size of the style (the menu-check size).
    static QSize CheckBoxSize();
    // The id a registered control carries, -1 for none.
    static int ControlId(const QWidget* control);
    // Pixel height of a font of `points` on `graphics`' device.
    static int FontPixels(QPainter& graphics, int points);
};

template <class Control, class Create>
void WorkAreaDisplay::PlaceControl(QPointer<Control>& control, const RyRect& rect,
                                   const RyRect& visible, Create create)
{
    if (!rect.Intersects(visible)) {
        if (control) {
            ReleaseControl(control);
            control = nullptr;
        }
        return;
    }
    const RyRect client = rect.Offset(0, -ScrollPos());
    if (control)
        control->setGeometry(client.ToQRect());
    else
        create(client);
}
