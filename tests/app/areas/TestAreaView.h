/*
 * TestBox and TestAreaView let the shared area code run against boxes whose behaviour is fixed and
 * whose calls are recorded. AddBox puts a new TestBox into m_boxes and relays out at once.
 * ComputeContentHeight then stacks the boxes from the top, writing each box's rect, and every hit
 * test, tool query and menu query answers from that rect. Each box keeps its own lists of paints,
 * hovers and notes. Boxes added through AddBox also write to the view's log, which the drag
 * overrides share, so a test can read the order of painting, picking and drag steps across all
 * boxes.
 */
#pragma once

// A small area for the framework's tests: boxes of fixed height stacked from
// the top, each filling its rectangle with its own colour and recording what
// the view asks of it.

#include "app/areas/BaseDisplayBox.h"
#include "app/areas/CMergeAreaView.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace areatest {

class TestBox : public BaseDisplayBox
{
public:
    TestBox(CBaseAreaView* view, CDoc* doc, std::string name, int height, COLORREF color)
        : BaseDisplayBox(view, doc), name(std::move(name)), height(height), color(color)
    {}

    void Paint(QPainter& graphics, const RyRect* clipBox) override
    {
        // clipBox is dereferenced, so the caller must pass a clip rectangle.
        paints.push_back(*clipBox);
        if (log)
            log->push_back("paint " + name);
        // Fills the whole box rectangle whatever the clip, so the colour at any point of a box
        // tells which box painted there.
        graphics.fillRect(rect.ToQRect(), ColorFromRef(color));
    }
    void PositionBox(const RyRect* visible) override { positioned.push_back(*visible); }
    // Ignores the argument and invalidates the box's whole rectangle.
    void InvalidateBox(const RyRect*) override { m_view->InvalidateViewRect(rect, true); }

    void OnControlClicked(int id) override { notes.push_back("clicked " + std::to_string(id)); }
    void OnControlChanged(int id) override { notes.push_back("changed " + std::to_string(id)); }
    void OnControlKillFocus(int id) override { notes.push_back("killfocus " + std::to_string(id)); }

    int GetToolHit(int x, int y, RyRect* toolRect) override
    {
        // toolId 0 means the box has no tool. rect is in content coordinates, so the returned
        // rectangle is shifted up by the scroll position: at m_scrollPos 30, a box topped at 40
        // reports top 10.
        if (toolId == 0 || !rect.PtInRect(QPoint(x, y)))
            return 0;
        *toolRect = rect.Offset(0, -m_view->m_scrollPos);
        return toolId;
    }
    QString GetToolText(int id) override { return id == toolId ? toolText : QString(); }
    QString GetToolText(QWidget*) override { return controlTip; }

    unsigned GetContextMenuId(int x, int y, void** data) override
    {
        // Unless menuEverywhere is set, a point outside the box gives 0 and leaves data untouched.
        // Otherwise data becomes this box, so PrepareContextMenu and OnContextCommand can record
        // what was handed back to them.
        if (!menuEverywhere && !rect.PtInRect(QPoint(x, y)))
            return 0;
        *data = this;
        return menuId;
    }
    void PrepareContextMenu(QMenu* popup, void* data) override
    {
        notes.push_back("prepare " + popup->title().toStdString());
        preparedData = data;
        if (log)
            log->push_back("prepare " + name);
    }
    void OnContextCommand(unsigned command, void* data) override
    {
        commands.push_back(command);
        commandData = data;
    }

    bool HitTest(int x, int y) override { return rect.PtInRect(QPoint(x, y)); }
    std::optional<QCursor> SetHover(bool on, const RyRect*) override
    {
        // Every hover change is recorded; a cursor is returned only when hovering starts and
        // hoverCursor is set.
        hovers.push_back(on);
        hovered = on;
        if (on && hoverCursor)
            return QCursor(*hoverCursor);
        return std::nullopt;
    }

    std::string name;
    int height = 0;
    COLORREF color = 0;
    RyRect rect; // content coordinates, set by the layout

    std::vector<std::string>* log = nullptr; // shared by the boxes of a test
    std::vector<RyRect> paints;
    std::vector<RyRect> positioned;
    std::vector<std::string> notes;
    std::vector<bool> hovers;
    bool hovered = false;
    std::optional<Qt::CursorShape> hoverCursor;

    int toolId = 0;
    QString toolText;
    QString controlTip;

    unsigned menuId = 0;
    bool menuEverywhere = false;
    void* preparedData = nullptr;
    void* commandData = nullptr;
    std::vector<unsigned> commands;
};

class TestAreaView : public CMergeAreaView
{
public:
    TestAreaView()
    {
        // A red square with a white border: the border is the transparent
        // part of the drag image.
        dragBitmap = QImage(20, 20, QImage::Format_RGB32);
        dragBitmap.fill(Qt::white);
        QPainter(&dragBitmap).fillRect(QRect(4, 4, 12, 12), Qt::red);
    }

    TestBox* AddBox(CDoc* doc, const std::string& name, int height, COLORREF color)
    {
        auto* box = new TestBox(this, doc, name, height, color);
        // Every box added here shares the view's log, so the log holds one sequence across boxes
        // and drag steps.
        box->log = &log;
        m_boxes.push_back(box);
        // Laid out at once, so the new box's rect is set before the test uses it.
        Relayout();
        viewport()->update();
        return box;
    }
    // at() throws std::out_of_range on a bad index.
    TestBox* Box(size_t i) const { return static_cast<TestBox*>(m_boxes.at(i)); }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (BaseDisplayBox* b : m_boxes)
            names.push_back(static_cast<TestBox*>(b)->name);
        return names;
    }

    int ComputeContentHeight(RyRect rect) override
    {
        // Records each width it is asked to lay out, then stacks the boxes from rect.top with no
        // gap and returns the bottom. Three 40-pixel boxes from top 0 sit at 0, 40 and 80, and the
        // call returns 120.
        layoutWidths.push_back(rect.Width());
        int y = rect.top;
        for (BaseDisplayBox* b : m_boxes) {
            auto* box = static_cast<TestBox*>(b);
            box->rect = RyRect(rect.left, y, rect.right, y + box->height);
            y += box->height;
        }
        return y;
    }

    bool CanDrag() override { return canDrag; }
    bool PickDragItem(int x, int y) override
    {
        // The first box containing the point is picked. m_dragOffset is the box's top left minus
        // the point, so a press at (10, 50) in a box whose top left is (0, 40) gives (-10, -10).
        for (BaseDisplayBox* b : m_boxes) {
            auto* box = static_cast<TestBox*>(b);
            if (box->rect.PtInRect(QPoint(x, y))) {
                m_dragOffset = box->rect.TopLeft() - QPoint(x, y);
                CreateDragImage(&dragBitmap, dragBitmap.width(), dragBitmap.height());
                log.push_back("pick " + box->name);
                return true;
            }
        }
        return false;
    }
    void BeginDrag() override
    {
        // Logged before the base call, so "begin" precedes anything the base call leads to.
        log.push_back("begin");
        CMergeAreaView::BeginDrag();
    }
    void OnDragMove() override { log.push_back("move"); }
    void EndDrag(bool cancel) override
    {
        // Tells an end during a drag from one with no drag under way, reading m_dragging before
        // the base call.
        log.push_back(m_dragging ? "end" : "end idle");
        CMergeAreaView::EndDrag(cancel);
    }
    void OnUpdateCommandUI(QAction* item, unsigned command) override
    {
        // onUpdate is optional; without it, menu items stay as loaded.
        if (onUpdate)
            onUpdate(item, command);
    }

    bool canDrag = false;
    QImage dragBitmap;
    std::vector<int> layoutWidths;
    std::vector<std::string> log;
    std::function<void(QAction*, unsigned)> onUpdate;
};

} // namespace areatest
