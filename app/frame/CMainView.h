#pragma once

#include "app/common/CommandRouting.h"
#include "app/common/EventNotify.h"

#include "General/Util/RyRect.h"

#include <QPointer>
#include <QWidget>

class CCommandsWnd;
class COutputAreaWrapper;
class CWorkAreaView;

// The client window of the main frame: a dim grey window with a sunken edge
// that holds the command bar across the top (72 high), the input area on
// the left (cx - 224 wide) and the output area's frame on the right (220
// wide), with a 4-pixel grey strip between the areas. It passes every event
// to the bar, the input area and the output frame, in that order, skipping a
// child that does not exist, and turns one wheel message over an area into
// one line of scrolling.
//
// The children are made by OnCreate, not by the constructor, so the window
// exists a moment without them, as while the frame is being created.
class CMainView : public QWidget, public EventNotify, public CommandTarget
{
    Q_OBJECT

public:
    static constexpr COLORREF kBackgroundColor = RyRGB(105, 105, 105); // dim grey
    // The sunken client edge, on every side.
    static constexpr int kEdge = 2;
    static constexpr int kBarHeight = 72;
    static constexpr int kOutputWidth = 220;
    static constexpr int kInputGap = 224; // the output width and the strip
    enum
    {
        IDC_COMMANDS = 1,
        IDC_WORK_AREA = 2,
        IDC_OUTPUT_AREA = 3,
    };

    explicit CMainView(QWidget* parent = nullptr);
    ~CMainView() override;

    // Makes the bar, the input area and the output frame; 0, or -1 when one
    // of them cannot be made.
    int OnCreate();

    void Notify(int event, void* data) override;
    // The input area first, then the output frame; the view itself has no
    // commands.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // The client area inside the edge, in widget coordinates: its width and
    // height are the cx and cy of the layout.
    RyRect GetClientRect() const;

    // Lays the children out for a client area of cx x cy; sizes are not
    // clamped, so a very narrow window gives the input area no width.
    void OnSize(int cx, int cy);

    // A wheel message at `screenPoint`: scrolls the area under it by one
    // line (down for delta <= 0) and returns true; false when no area lies
    // under the point.
    bool OnMouseWheel(int delta, const QPoint& screenPoint);

    QPointer<CCommandsWnd> m_commandsWnd;
    QPointer<CWorkAreaView> m_workArea;
    QPointer<COutputAreaWrapper> m_outputArea;

protected:
    // Hands one event to one child.
    virtual void NotifyChild(EventNotify* child, int event, void* data);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
