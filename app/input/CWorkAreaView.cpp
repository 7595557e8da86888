#include "app/input/CWorkAreaView.h"

#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "General/Util/PathUtil.h"
#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/ResourceImages.h"
#include "res/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace {

constexpr COLORREF kBackgroundColor = 0xF5F5F5;
constexpr COLORREF kCollapsedColor = 0xDCDCDC;
constexpr COLORREF kExpandedColor = 0xDEC4B0;
constexpr COLORREF kHintColor = 0x696969;
// The program's cursor over a place where a dragged document may land.
constexpr unsigned IDC_DRAG_MOVE = 332;

// -MulDiv(points, dpi, 72), rounded to the nearest pixel.
int PointsToPixels(int points, int dpi)
{
    return std::max(1, (points * dpi + 36) / 72);
}

// The local files among the dropped addresses, in the order of the drop.
QStringList LocalFiles(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    return paths;
}

} // namespace

CWorkAreaView::CWorkAreaView(QWidget* parent)
    : CMergeAreaView(parent), m_collapsedBrush(ColorFromRef(kCollapsedColor)),
      m_expandedBrush(ColorFromRef(kExpandedColor))
{
    m_backgroundBrush = QBrush(ColorFromRef(kBackgroundColor));
    // Files and folders dragged from a file manager.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Every paint fills its whole region, so scrolling may move the pixels
    // that stay in view instead of painting the whole area again.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

CWorkAreaView::~CWorkAreaView() = default;

WorkAreaDoc* CWorkAreaView::Box(size_t i) const
{
    return static_cast<WorkAreaDoc*>(m_boxes[i]);
}

void CWorkAreaView::Notify(int event, void* data)
{
    auto* doc = static_cast<CDoc*>(data);
    switch (event) {
    case EVENT_DOC_ADDED:
        m_boxes.push_back(new WorkAreaDoc(this, doc));
        Relayout();
        viewport()->update();
        break;
    case EVENT_DOC_REMOVED:
        ForgetBox(FindBox(doc));
        RemoveDocumentBox(doc);
        break;
    case EVENT_DOC_INCLUDE_CHANGED:
    case EVENT_DOC_PAGES_CHANGED:
        // The box knows its document: no data goes with the event.
        if (BaseDisplayBox* box = FindBox(doc))
            box->OnEvent(event, nullptr);
        break;
    case EVENT_PAGE_SIZE_CHANGED:
        for (size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->OnEvent(event, nullptr);
        break;
    case EVENT_APP_DEACTIVATED:
        EndDrag(true);
        break;
    case EVENT_DOC_ORDER_CHANGED:
        SyncBoxOrder();
        break;
    case EVENT_PAGE_RETRIEVED:
        for (size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->OnEvent(event, data);
        break;
    default:
        break;
    }
}

void CWorkAreaView::ForgetBox(BaseDisplayBox* box)
{
    if (box && (box == m_draggedBox || box == m_dropTarget))
        EndDrag(true);
}

void CWorkAreaView::AdjustContentRect(RyRect& rect)
{
    rect.DeflateRect(3, 3);
}

std::optional<QBrush> CWorkAreaView::GetBoxCtlColor(QWidget* control, BaseDisplayBox* box)
{
    // The page-range field keeps the system colours.
    if (qobject_cast<QLineEdit*>(control) || !box)
        return std::nullopt;
    return static_cast<WorkAreaDoc*>(box)->IsExpanded() ? m_expandedBrush : m_collapsedBrush;
}

bool CWorkAreaView::OnCtlColor(QWidget* control)
{
    if (!control)
        return false;
    bool ok = false;
    const int id = control->property(kControlIdProperty).toInt(&ok);
    BaseDisplayBox* box = ok ? GetControlBox(id) : nullptr;
    if (!box || GetBoxCtlColor(control, box))
        return CMergeAreaView::OnCtlColor(control);
    // The platform's colours, with the text in the box's colour for it.
    QPalette palette = QApplication::palette(control);
    palette.setColor(QPalette::Text,
                     ColorFromRef(static_cast<WorkAreaDoc*>(box)->GetRangeTextColor(id)));
    control->setPalette(palette);
    return true;
}

void CWorkAreaView::PaintContent(QPainter& dc)
{
    if (!m_boxes.empty()) {
        dc.setPen(Qt::black);
        CMergeAreaView::PaintContent(dc);
        return;
    }
    // The empty area: a title just above the middle, a hint just below.
    const RyRect client = GetClientRect();
    const int mid = (client.top + client.bottom) / 2;
    const int dpi = dc.device() ? dc.device()->logicalDpiY() : 96;
    dc.save();
    dc.setPen(ColorFromRef(kHintColor));
    QFont title("Arial");
    title.setWeight(QFont::Bold);
    title.setPixelSize(PointsToPixels(14, dpi));
    dc.setFont(title);
    dc.drawText(RyRect(client.left, client.top, client.right, mid - 2).ToQRect(),
                Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                LoadResString(IDS_EMPTY_TITLE));
    QFont hint("Arial");
    hint.setWeight(QFont::Normal);
    hint.setPixelSize(PointsToPixels(12, dpi));
    dc.setFont(hint);
    dc.drawText(RyRect(client.left, mid + 2, client.right, client.bottom).ToQRect(),
                Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                LoadResString(IDS_EMPTY_HINT));
    dc.restore();
}

void CWorkAreaView::ScrollContent(int dx, int dy)
{
    CMergeAreaView::ScrollContent(dx, dy);
    // The drop target follows the auto-scroll, also with the cursor outside.
    if (m_dragging)
        OnMouseMove(0, viewport()->mapFromGlobal(QCursor::pos()));
}

int CWorkAreaView::ComputeContentHeight(RyRect rect)
{
    // 1. From the content rectangle's top-left; the boxes place their
    // controls against the visible part.
    int x = rect.left;
    int y = rect.top;
    int rowHeight = 0;
    const RyRect visible = rect.Offset(0, m_scrollPos);
    if (m_boxes.empty())
        return rect.top;

    // 2. A box that wrapped ends its row; so does an expanded box followed
    // by another expanded one.
    WorkAreaDoc* previous = nullptr;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        WorkAreaDoc* box = Box(i);
        if (previous && (previous->m_wrapped || (previous->IsExpanded() && box->IsExpanded()))) {
            y += rowHeight + 6;
            x = rect.left;
            rowHeight = 0;
        }
        const QPoint next = box->LayoutDisplays(x, y, visible, rowHeight);
        x = next.x();
        y = next.y();
        if (rowHeight > 0 && m_lineStep == 0)
            m_lineStep = rowHeight;
        previous = box;
    }
    // 3.
    return y + rowHeight;
}

bool CWorkAreaView::CanDrag()
{
    return m_boxes.size() > 1;
}

bool CWorkAreaView::PickDragItem(int x, int y)
{
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        WorkAreaDoc* box = Box(i);
        if (!box->HitTest(x, y))
            continue;
        m_draggedBox = box;
        const QImage* bitmap = nullptr;
        QSize size;
        if (!box->GetDragImage(x, y, &bitmap, &size, &m_dragOffset)) {
            m_draggedBox = nullptr;
            return false;
        }
        CreateDragImage(bitmap, size.width(), size.height());
        return true;
    }
    return false;
}

void CWorkAreaView::FindDropTarget(WorkAreaDoc*& target, bool& after) const
{
    target = nullptr;
    after = true;
    const size_t count = m_boxes.size();
    if (count == 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        WorkAreaDoc* box = Box(i);
        if (!box->DropTest(m_dragPoint.x(), m_dragPoint.y(), &after))
            continue;
        if (box == m_draggedBox)
            return;
        if (!after) {
            // The first half: before the first box, else after the one
            // before it, unless that is where the document already is.
            if (i == 0) {
                target = box;
            } else if (Box(i - 1) != m_draggedBox) {
                target = Box(i - 1);
                after = true;
            }
        } else if (i + 1 >= count || Box(i + 1) != m_draggedBox) {
            target = box;
        }
        return;
    }
    // Past every box: after the last one.
    if (Box(count - 1) != m_draggedBox)
        target = Box(count - 1);
}

void CWorkAreaView::OnDragMove()
{
    WorkAreaDoc* target = nullptr;
    bool after = true;
    FindDropTarget(target, after);
    if (target == m_dropTarget && after == m_dropAfterTarget)
        return;
    if (m_dropTarget && m_dropTarget != target)
        m_dropTarget->SetDropMark(false, false);
    m_dropTarget = target;
    m_dropAfterTarget = after;
    if (m_dropTarget)
        m_dropTarget->SetDropMark(true, after);
}

std::optional<QCursor> CWorkAreaView::GetDragCursor()
{
    if (!m_dropTarget)
        return QCursor(Qt::ForbiddenCursor);
    return LoadCursorResource(IDC_DRAG_MOVE);
}

void CWorkAreaView::EndDrag(bool cancel)
{
    if (cancel || !m_dropTarget || !m_draggedBox) {
        // A cancel, or a drop where nothing may land: nothing moves.
        if (m_dropTarget)
            m_dropTarget->SetDropMark(false, false);
        m_draggedBox = nullptr;
        m_dropTarget = nullptr;
        CMergeAreaView::EndDrag(cancel);
        return;
    }
    // A drop: right after the target, or after the box before it.
    CDoc* doc = m_draggedBox->m_doc;
    CDoc* after = nullptr;
    if (m_dropAfterTarget) {
        after = m_dropTarget->m_doc;
    } else {
        const size_t pos = FindBoxPosition(m_dropTarget->m_doc);
        if (pos > 0 && pos < m_boxes.size())
            after = m_boxes[pos - 1]->m_doc;
    }
    m_dropTarget->SetDropMark(false, false);
    m_draggedBox = nullptr;
    m_dropTarget = nullptr;
    CMergeAreaView::EndDrag(false);
    // The order-changed event that follows reorders the boxes of both areas.
    MoveDocument(doc, after);
}

void CWorkAreaView::OnUpdateCommandUI(QAction* item, unsigned command)
{
    if (command == ID_USE_PAGE_IN_MERGE) {
        OnUpdateUsePageInMerge(item);
        return;
    }
    CMergeAreaView::OnUpdateCommandUI(item, command);
}

void CWorkAreaView::OnUpdateUsePageInMerge(QAction* item)
{
    if (!item)
        return;
    item->setCheckable(true);
    item->setChecked(g_contextPageSelected);
}

void CWorkAreaView::OnDropFiles(const QStringList& paths)
{
    // 1. The frame comes to the front, as the user dropped onto it.
    if (QWidget* frame = window())
        frame->activateWindow();
    // 2. Each item in the order of the drop. The whole path is used: a path
    // cut at some length could name another file or folder.
    for (const QString& path : paths) {
        try {
            if (IsExistingFile(path))
                theApp.AddDocument(path);
            else if (IsExistingFolder(path))
                theApp.AddFolder(path);
        } catch (const std::filesystem::filesystem_error&) {
            // A path that cannot be examined is skipped like any other.
        }
    }
}

void CWorkAreaView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CWorkAreaView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CWorkAreaView::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // 3. The drop is released first: adding may show a message box, which
    // must not keep the file manager waiting for the drop to finish.
    QTimer::singleShot(0, this, [this, paths]() { OnDropFiles(paths); });
}
