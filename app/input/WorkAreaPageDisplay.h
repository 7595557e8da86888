#pragma once

#include "app/input/WorkAreaDisplay.h"

#include <QPointer>

class QCheckBox;

// Whether the page under the last context-menu query of a page box is
// chosen; the area ticks "Use this page in merge" from it.
extern bool g_contextPageSelected;

// The page box of an expanded input document: the caption "Page: n" (or
// "P.: n" where that does not fit), a check box that says whether the page
// goes into the merge, and the thumbnail. T + 14 wide and T + 34 high, the
// cell at (left + 7, top + 27). The check box exists only while the box is
// in view; its state always follows the document's chosen pages.
class WorkAreaPageDisplay : public WorkAreaDisplay
{
public:
    WorkAreaPageDisplay(WorkAreaDoc* owner, int pageNumber);
    ~WorkAreaPageDisplay() override;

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

    // Adds the page to the document's chosen pages, or takes it out.
    void TogglePage(bool select);
    bool IsPageSelected() const;
    // Where the check box stands: one pixel left of the thumbnail, centred
    // in the 20 pixels above the cell.
    RyRect GetCheckRect();
    RyRect GetCaptionRect();

    // Exists only while in view.
    QPointer<QCheckBox> m_useCheck;
};
