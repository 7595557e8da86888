#pragma once

#include "app/areas/CMergeAreaView.h"
#include "app/common/EventNotify.h"

#include <QBrush>
#include <QStringList>

class WorkAreaDoc;

// The input area: one WorkAreaDoc per open document, flowing along rows
// like words (an expanded document after an expanded one starts a new row),
// 3 pixels in from the edges. It takes files and folders dropped from a file
// manager, reorders documents when a header is dragged onto a drop mark
// beside another document, and shows two hint texts while it is empty.
class CWorkAreaView : public CMergeAreaView, public EventNotify
{
    Q_OBJECT

public:
    explicit CWorkAreaView(QWidget* parent = nullptr);
    ~CWorkAreaView() override;

    // The area's reaction to each event of the chain.
    void Notify(int event, void* data) override;

    void AdjustContentRect(RyRect& rect) override;
    std::optional<QBrush> GetBoxCtlColor(QWidget* control, BaseDisplayBox* box) override;
    void PaintContent(QPainter& dc) override;
    void ScrollContent(int dx, int dy) override;
    bool CanDrag() override;
    bool PickDragItem(int x, int y) override;
    void OnDragMove() override;
    void EndDrag(bool cancel) override;
    std::optional<QCursor> GetDragCursor() override;
    int ComputeContentHeight(RyRect rect) override;
    bool OnCtlColor(QWidget* control) override;
    void OnUpdateCommandUI(QAction* item, unsigned command) override;

    // Ticks "Use this page in merge" for the page under the last right click.
    void OnUpdateUsePageInMerge(QAction* item);
    // Each path in the order of the drop: a file is added as a document, a
    // folder adds its own PDF files; anything else is skipped silently.
    void OnDropFiles(const QStringList& paths);

    // Behind the controls of a collapsed and of an expanded document box.
    QBrush m_collapsedBrush;
    QBrush m_expandedBrush;
    // The box whose header is dragged; not owned.
    WorkAreaDoc* m_draggedBox = nullptr;
    // Where the dragged document would land (null: nowhere), and on which
    // side of it.
    WorkAreaDoc* m_dropTarget = nullptr;
    bool m_dropAfterTarget = false;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    WorkAreaDoc* Box(size_t i) const;
    // Where a drop at the drag point would land, by the boxes' drop tests.
    void FindDropTarget(WorkAreaDoc*& target, bool& after) const;
    // Ends any drag that still names a box which is going away.
    void ForgetBox(BaseDisplayBox* box);
};
