/*
 * Makes the client window's three children, lays them out, paints the grey background inside a
 * sunken edge, and fans events and commands out to the children. OnSize works in client-area sizes
 * inside the kEdge border. It runs once at the end of OnCreate and again on every resize. Wheel
 * messages are routed down the widget tree to the area view under the pointer.
 */
#include "app/frame/CMainView.h"

#include "app/output/COutputAreaWrapper.h"
#include "app/input/CWorkAreaView.h"
#include "app/frame/CCommandsWnd.h"

#include "General/UI/ClassicEdges.h"
#include "General/UI/ControlId.h"

#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

namespace {

// The direct child of `parent` under `point` (parent coordinates), hidden
// and disabled ones included, the topmost first; null when there is none.
QWidget* ChildUnder(QWidget* parent, const QPoint& point)
{
    // children() lists children in the order they were added, and raising or lowering a widget
    // reorders it, so walking the list backwards meets the topmost widget first.
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        // Windows owned by this widget are skipped, since their geometry is not in parent
        // coordinates.
        if (child && !child->isWindow() && child->geometry().contains(point))
            return child;
    }
    return nullptr;
}

} // namespace

CMainView::CMainView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

CMainView::~CMainView()
{
    // In the reverse order of their making.
    delete m_outputArea.data();
    delete m_workArea.data();
    delete m_commandsWnd.data();
}

int CMainView::OnCreate()
{
    m_commandsWnd = new CCommandsWnd(this);
    SetDlgCtrlID(m_commandsWnd, IDC_COMMANDS);
    m_workArea = new CWorkAreaView(this);
    SetDlgCtrlID(m_workArea, IDC_WORK_AREA);
    m_outputArea = new COutputAreaWrapper(this);
    SetDlgCtrlID(m_outputArea, IDC_OUTPUT_AREA);
    // Children added to a widget that is already visible stay hidden until they are shown.
    for (QWidget* child : {static_cast<QWidget*>(m_commandsWnd), static_cast<QWidget*>(m_workArea),
                           static_cast<QWidget*>(m_outputArea)})
        child->show();
    // The first layout happens now rather than waiting for a resize event.
    const RyRect client = GetClientRect();
    OnSize(client.Width(), client.Height());
    return 0;
}

void CMainView::Notify(int event, void* data)
{
    if (m_commandsWnd)
        NotifyChild(m_commandsWnd, event, data);
    if (m_workArea)
        NotifyChild(m_workArea, event, data);
    if (m_outputArea)
        NotifyChild(m_outputArea, event, data);
}

void CMainView::NotifyChild(EventNotify* child, int event, void* data)
{
    child->Notify(event, data);
}

bool CMainView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    // The work area takes part in command routing only if it is a CommandTarget.
    if (auto* input = dynamic_cast<CommandTarget*>(m_workArea.data());
        input && input->OnCmdMsg(id, ui))
        return true;
    // The output frame only executes commands (a null ui, as CMainFrame::event passes) and never
    // answers update queries.
    if (m_outputArea && !ui && m_outputArea->OnCmdMsg(id))
        return true;
    return false;
}

RyRect CMainView::GetClientRect() const
{
    return RyRect(kEdge, kEdge, width() - kEdge, height() - kEdge);
}

void CMainView::OnSize(int cx, int cy)
{
    const QPoint origin = GetClientRect().TopLeft();
    // Example: with cx 796 and cy 596 at origin (2, 2), the bar is 796x72 at (2, 2), the input
    // area is 572x524 at (2, 74), and the output area is 220x524 at (578, 74), which leaves a
    // 4-pixel strip between them.
    if (m_commandsWnd)
        m_commandsWnd->setGeometry(origin.x(), origin.y(), cx, kBarHeight);
    if (m_workArea)
        m_workArea->setGeometry(origin.x(), origin.y() + kBarHeight, cx - kInputGap,
                                cy - kBarHeight);
    if (m_outputArea)
        m_outputArea->setGeometry(origin.x() + cx - kOutputWidth, origin.y() + kBarHeight,
                                  kOutputWidth, cy - kBarHeight);
}

bool CMainView::OnMouseWheel(int delta, const QPoint& screenPoint)
{
    // Down the window tree from this window to the area under the point.
    QWidget* window = this;
    QPoint point = mapFromGlobal(screenPoint);
    // Each step finds the child under the point and maps the point into that child's coordinates,
    // stopping at the first area view or when no child is hit.
    while (window->rect().contains(point)) {
        QWidget* child = ChildUnder(window, point);
        if (!child)
            break;
        if (auto* area = qobject_cast<CBaseAreaView*>(child)) {
            // One line per message, whatever the size of the delta; a zero delta scrolls down.
            area->OnVScroll(delta <= 0 ? CBaseAreaView::SB_LINEDOWN : CBaseAreaView::SB_LINEUP, 0);
            return true;
        }
        point = child->mapFromParent(point);
        window = child;
    }
    return false;
}

void CMainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill comes first so the edge is drawn over it.
    painter.fillRect(rect(), ColorFromRef(kBackgroundColor));
    classic::DrawSunkenEdge(painter, RyRect::FromQRect(rect()));
}

void CMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const RyRect client = GetClientRect();
    OnSize(client.Width(), client.Height());
}

void CMainView::wheelEvent(QWheelEvent* event)
{
    // Unhandled wheel events go to the base class, which passes them on to the parent.
    if (OnMouseWheel(event->angleDelta().y(), event->globalPosition().toPoint()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}
