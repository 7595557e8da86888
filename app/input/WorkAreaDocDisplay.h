#pragma once

#include "app/input/WorkAreaDisplay.h"

#include <QPointer>

class BoxImageButton;
class QCheckBox;
class QLineEdit;

// Set by every command of a header's context menu: the next refresh of a
// page-range field replaces its text even while the user types there.
extern bool g_forceRangeRefresh;

// The header of an input document box: file name and page count on the
// title row, the page-range field, the include check box, the remove button,
// the expand button (documents of two or more pages), the first page's
// thumbnail with the sheets stacked behind it, and the strip that marks an
// expanded document. With T = g_thumbnailSize it is T + 39 wide (T + 45
// expanded) and T + 63 high:
//
//     top + 6   title: name ............ (12p)   | remove button (25 x 24)
//     top + 25  page-range field (T + 3 wide)    | include check box
//     top + 51  thumbnail cell T x T             |
//                                                  expand button at the corner
//
// Every child control exists only while its rectangle is in view.
class WorkAreaDocDisplay : public WorkAreaDisplay
{
public:
    explicit WorkAreaDocDisplay(WorkAreaDoc* owner);
    ~WorkAreaDocDisplay() override;

    void Paint(QPainter& graphics) override;
    QSize GetSize() override;
    bool OnClicked(int controlId) override;
    void Refresh() override;
    void PositionControls(const RyRect& visible) override;
    QString GetToolText(QWidget* control) override;
    unsigned GetContextMenuId(QPoint point) override;
    void PrepareContextMenu(QMenu* menu) override;
    void OnContextCommand(unsigned command) override;
    QPoint GetCellOrigin() override;

    // Tool 1 is the title row (its text is the full path); 0 for none.
    int GetToolHit(int x, int y, RyRect* toolRect);
    QString GetToolText(int toolId);
    // By hover and expansion.
    COLORREF GetFaceColor();
    void UpdateButtonFaces();
    // The field shows the chosen pages again, unless the user is typing
    // there and no menu command forced it.
    void RefreshRangeText();
    // The field's text names pages 1 to the page count only.
    bool IsRangeTextValid();
    // A valid text applies at once; an invalid one changes nothing.
    void ParsePageRangeEdit(int controlId);
    // Leaving the field replaces an invalid text by the chosen pages.
    void ResetPageRangeEdit(int controlId);
    bool IsRangeEdit(int controlId) const;

    RyRect GetRangeEditRect() const;
    RyRect GetIncludeCheckRect() const;
    RyRect GetRemoveButtonRect() const;
    // Its ideal size at the header's bottom-right (6 further left while
    // expanded).
    RyRect GetExpandButtonRect() const;
    RyRect GetTitleToolRect() const;
    RyRect GetExpandedStripRect() const;

    QPointer<QLineEdit> m_rangeEdit;
    QPointer<QCheckBox> m_includeCheck;
    QPointer<BoxImageButton> m_removeButton;
    QPointer<BoxImageButton> m_expandButton;

private:
    bool IsExpanded() const;
    bool IsHovered() const;
    void PostRemove();
    // Back to the colours of its state (the field's red text, the check
    // box's background), through the view.
    void ApplyControlColor(QWidget* control);
};
