#include "app/areas/CBaseAreaView.h"

#include "app/areas/BaseDisplayBox.h"
#include "app/areas/DragImageOverlay.h"
#include "app/common/ContextMenu.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The id a child control carries, or -1 for a widget that has none.
int ControlIdOf(const QObject* control)
{
    if (!control)
        return -1;
    bool ok = false;
    const int id = control->property(CBaseAreaView::kControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}

} // namespace

CBaseAreaView::CBaseAreaView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // No border; the bar comes and goes by the layout rule alone.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->setAutoFillBackground(false);
    m_dragOverlay = new DragImageOverlay(viewport());

    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &CBaseAreaView::OnScrollBarAction);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { OnVScroll(SB_THUMBPOSITION, verticalScrollBar()->sliderPosition()); });

    m_autoScrollTimer.setInterval(AUTOSCROLL_PERIOD_MS);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, [this] { OnTimer(ID_TIMER_AUTOSCROLL); });
}

CBaseAreaView::~CBaseAreaView()
{
    OnDestroy();
    // The boxes may still unregister their controls while they go.
    std::vector<BaseDisplayBox*> boxes;
    boxes.swap(m_boxes);
    for (BaseDisplayBox* box : boxes)
        delete box;
    m_controls.clear();
}

// --- Invalidation and layout -------------------------------------------------

void CBaseAreaView::RedrawBox(BaseDisplayBox* box)
{
    if (!box)
        return;
    const RyRect visible = GetVisibleRect();
    box->InvalidateBox(&visible);
    RefreshControlColors();
}

void CBaseAreaView::InvalidateViewRect(RyRect rect,
                                       bool /*erase: every paint fills the background*/)
{
    rect.OffsetRect(0, -m_scrollPos);
    if (!rect.IsRectEmpty())
        viewport()->update(rect.ToQRect());
}

void CBaseAreaView::RemoveDocumentBox(CDoc* doc)
{
    const size_t pos = FindBoxPosition(doc);
    if (pos == m_boxes.size())
        return;

    // The controls of every box of that document go with their slots.
    for (size_t slot = 0; slot < m_controls.size(); ++slot) {
        if (m_controls[slot] && m_controls[slot]->m_doc == doc) {
            DestroyControl(GetControl(kFirstControlId + static_cast<int>(slot)));
            m_controls[slot] = nullptr;
        }
    }
    while (!m_controls.empty() && !m_controls.back())
        m_controls.pop_back();

    BaseDisplayBox* box = m_boxes[pos];
    m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(pos));
    delete box;
    RelayoutAndRedraw();
}

void CBaseAreaView::MoveDocument(CDoc*, CDoc*) {}

void CBaseAreaView::LayoutBoxes(RyRect rect)
{
    const bool nested = m_inLayout;
    m_inLayout = true;

    // 1. Line step from the view height.
    const int viewHeight = rect.Height();
    m_lineStep = viewHeight / 20;

    // 2.-3. The bar is shown when the content does not fit, which narrows the
    // content; hidden again when it fits, which widens it.
    int height = ComputeContentHeight(rect);
    bool showBar = HasVerticalScrollBar();
    if (height > viewHeight && !showBar) {
        rect.right -= GetScrollBarWidth();
        height = ComputeContentHeight(rect);
        showBar = true;
    } else if (height <= viewHeight && showBar) {
        rect.right += GetScrollBarWidth();
        height = ComputeContentHeight(rect);
        showBar = false;
    }

    // 4.-5. The offset is kept inside the new range.
    m_contentHeight = height;
    const int oldScrollPos = m_scrollPos;
    ShowVerticalScrollBar(showBar);
    if (showBar) {
        m_scrollPos = std::max(0, std::min(m_scrollPos, height - viewHeight));
        m_settingScrollBar = true;
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(0, std::max(0, height - viewHeight));
        bar->setPageStep(std::max(0, viewHeight));
        bar->setSingleStep(std::max(1, m_lineStep));
        bar->setValue(m_scrollPos);
        m_settingScrollBar = false;
    } else {
        m_scrollPos = 0;
    }

    // 6. The boxes move with the offset. A view that only changed size places
    // them too, so boxes that came into view get their controls at once.
    rect.OffsetRect(0, m_scrollPos);
    const bool sizeChanged = rect.Size() != m_lastLayoutVisible.Size();
    m_lastLayoutVisible = rect;
    if (m_scrollPos != oldScrollPos || sizeChanged) {
        for (size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->PositionBox(&rect);
        if (m_scrollPos != oldScrollPos)
            RefreshHover();
    }

    m_inLayout = nested;
}

void CBaseAreaView::Relayout()
{
    RyRect rect = GetClientRect();
    AdjustContentRect(rect);
    LayoutBoxes(rect);
}

void CBaseAreaView::AdjustContentRect(RyRect&) {}

std::optional<QBrush> CBaseAreaView::GetBoxCtlColor(QWidget*, BaseDisplayBox*)
{
    return std::nullopt;
}

// --- Painting ----------------------------------------------------------------

void CBaseAreaView::PaintContent(QPainter& dc)
{
    // Boxes draw in content coordinates.
    dc.translate(0, -m_scrollPos);
    const RyRect clip = RyRect::FromQRect(dc.clipBoundingRect().toAlignedRect());
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        dc.save();
        m_boxes[i]->Paint(dc, &clip);
        dc.restore();
    }
}

void CBaseAreaView::OnPaint(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    const QBrush background = m_backgroundBrush.style() != Qt::NoBrush
                                  ? m_backgroundBrush
                                  : palette().brush(QPalette::Base);
    painter.fillRect(event->rect(), background);

    painter.save();
    PaintContent(painter);
    painter.restore();
    // The drag image is not painted here: its overlay lies above the child
    // controls as well.
}

bool CBaseAreaView::OnCtlColor(QWidget* control)
{
    BaseDisplayBox* box = GetControlBox(ControlIdOf(control));
    if (!box)
        return false;
    const std::optional<QBrush> brush = GetBoxCtlColor(control, box);
    if (!brush)
        return false;
    QPalette pal = control->palette();
    if (pal.brush(QPalette::Window) == *brush && pal.brush(QPalette::Button) == *brush)
        return true;
    pal.setBrush(QPalette::Window, *brush);
    pal.setBrush(QPalette::Button, *brush);
    if (!qobject_cast<QLineEdit*>(control))
        control->setAutoFillBackground(true);
    control->setPalette(pal);
    return true;
}

void CBaseAreaView::RefreshControlColors()
{
    for (QObject* child : viewport()->children())
        if (auto* control = qobject_cast<QWidget*>(child);
            control && GetControlBox(ControlIdOf(control)))
            OnCtlColor(control);
}

// --- Scrolling ---------------------------------------------------------------

void CBaseAreaView::OnSize()
{
    if (!m_inLayout)
        Relayout();
}

void CBaseAreaView::OnVScroll(int code, int pos)
{
    const int viewHeight = GetClientRect().Height();
    if (m_contentHeight < viewHeight)
        return;

    int p = m_scrollPos;
    switch (code) {
    case SB_LINEUP:
        p -= m_lineStep;
        break;
    case SB_LINEDOWN:
        p += m_lineStep;
        break;
    case SB_PAGEUP:
        p -= viewHeight - 20;
        break;
    case SB_PAGEDOWN:
        p += viewHeight - 20;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        p = pos;
        break;
    case SB_TOP:
        p = 0;
        break;
    default:
        break; // SB_BOTTOM and SB_ENDSCROLL leave the view where it is
    }
    p = std::max(0, std::min(p, m_contentHeight - viewHeight));
    if (p != m_scrollPos)
        ScrollContent(0, p - m_scrollPos);
}

void CBaseAreaView::ScrollContent(int /*dx*/, int dy)
{
    // The pixels scroll, and the child controls with them.
    viewport()->scroll(0, -dy);
    m_scrollPos += dy;
    SetScrollBarValue(m_scrollPos);
    // The drag image stays at the cursor, not with the content.
    if (m_dragging)
        UpdateDragImage();

    const RyRect visible = GetVisibleRect();
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->PositionBox(&visible);
    RefreshHover();
}

void CBaseAreaView::OnScrollBarAction(int action)
{
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnVScroll(SB_LINEUP, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnVScroll(SB_LINEDOWN, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnVScroll(SB_PAGEUP, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnVScroll(SB_PAGEDOWN, 0);
        break;
    case QAbstractSlider::SliderToMinimum:
        OnVScroll(SB_TOP, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnVScroll(SB_BOTTOM, 0);
        break;
    case QAbstractSlider::SliderMove:
        OnVScroll(SB_THUMBTRACK, bar->sliderPosition());
        break;
    default:
        break;
    }
    // The bar has stepped on its own already; it shows the view's offset.
    m_settingScrollBar = true;
    bar->setSliderPosition(m_scrollPos);
    m_settingScrollBar = false;
}

void CBaseAreaView::SetScrollBarValue(int value)
{
    m_settingScrollBar = true;
    verticalScrollBar()->setValue(value);
    m_settingScrollBar = false;
}

void CBaseAreaView::ShowVerticalScrollBar(bool show)
{
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

void CBaseAreaView::scrollContentsBy(int, int)
{
    // The bar moved by other means than its actions (a program, the
    // keyboard): taken as a thumb position.
    if (m_settingScrollBar)
        return;
    OnVScroll(SB_THUMBPOSITION, verticalScrollBar()->value());
    if (verticalScrollBar()->value() != m_scrollPos)
        SetScrollBarValue(m_scrollPos);
}

bool CBaseAreaView::HasVerticalScrollBar() const
{
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int CBaseAreaView::GetScrollBarWidth() const
{
    return verticalScrollBar()->sizeHint().width();
}

RyRect CBaseAreaView::GetClientRect() const
{
    return RyRect::FromQRect(viewport()->rect());
}

RyRect CBaseAreaView::GetVisibleRect()
{
    RyRect rect = GetClientRect();
    AdjustContentRect(rect);
    rect.OffsetRect(0, m_scrollPos);
    return rect;
}

// --- Hover -------------------------------------------------------------------

void CBaseAreaView::RefreshHover()
{
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(point))
        OnMouseMove(0, point);
}

void CBaseAreaView::OnMouseMove(unsigned, const QPoint& point)
{
    const int x = point.x();
    const int y = point.y() + m_scrollPos;

    if (!m_dragging) {
        if (!CanDrag())
            return;
        const RyRect visible = GetClientRect().Offset(0, m_scrollPos);
        std::optional<QCursor> cursor;
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            BaseDisplayBox* box = m_boxes[i];
            if (box->HitTest(x, y)) {
                if (std::optional<QCursor> c = box->SetHover(true, &visible))
                    cursor = c;
            } else {
                box->SetHover(false, &visible);
            }
        }
        // Away from every box the window's own arrow comes back.
        viewport()->setCursor(cursor ? *cursor : QCursor(Qt::ArrowCursor));
        return;
    }

    const QPoint dragPoint(x, y);
    if (dragPoint == m_dragPoint)
        return;
    m_dragPoint = dragPoint;
    OnDragMove();
    UpdateDragImage();
    if (std::optional<QCursor> cursor = GetDragCursor())
        viewport()->setCursor(*cursor);
}

// --- Dragging ----------------------------------------------------------------

bool CBaseAreaView::CanDrag()
{
    return false;
}

bool CBaseAreaView::PickDragItem(int, int)
{
    return false;
}

void CBaseAreaView::OnLButtonDown(unsigned, const QPoint& point)
{
    // 1. A drag whose end never came is dropped.
    if (m_dragging) {
        m_dragging = false;
        m_dragImage = QImage();
        UpdateDragImage();
    }
    const int x = point.x();
    const int y = point.y() + m_scrollPos;
    if (CanDrag() && PickDragItem(x, y)) {
        m_dragPoint = QPoint(x, y);
        BeginDrag();
    }
}

void CBaseAreaView::BeginDrag()
{
    // 2. The mouse stays with the view while the button is held (Qt's
    // implicit grab); the image enters at the drag point.
    m_dragging = true;
    UpdateDragImage();
    if (HasVerticalScrollBar()) {
        m_autoScrollTimer.start();
        m_scrollTimer = ID_TIMER_AUTOSCROLL;
    }
}

void CBaseAreaView::OnDragMove() {}

void CBaseAreaView::OnTimer(int id)
{
    if (id != ID_TIMER_AUTOSCROLL)
        return;
    // 3. Above or below the view's window, one line per tick; the request is
    // queued as a scroll-bar message would be.
    const QPoint cursor = QCursor::pos();
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    const RyRect rect = RyRect::FromQRect(window);
    int code = -1;
    if (cursor.y() < rect.top)
        code = SB_LINEUP;
    else if (cursor.y() > rect.bottom)
        code = SB_LINEDOWN;
    if (code >= 0)
        QMetaObject::invokeMethod(
            this, [this, code] { OnVScroll(code, 0); }, Qt::QueuedConnection);
}

void CBaseAreaView::OnLButtonUp(unsigned, const QPoint&)
{
    // 4.
    EndDrag(false);
}

void CBaseAreaView::EndDrag(bool)
{
    // 5. A cancel and a drop end alike here.
    m_autoScrollTimer.stop();
    m_scrollTimer = 0;
    if (m_dragging) {
        m_dragging = false;
        m_dragImage = QImage();
        UpdateDragImage();
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

std::optional<QCursor> CBaseAreaView::GetDragCursor()
{
    return std::nullopt;
}

void CBaseAreaView::CreateDragImage(const QImage* bitmap, int width, int height)
{
    // 6.
    if (!bitmap || bitmap->isNull() || width <= 0 || height <= 0)
        return;
    // Over white, so transparent parts of the source become white too; then
    // white is the transparent colour of the image.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(0, 0, width, height), *bitmap);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
    }
    m_dragImage = image;
}

bool CBaseAreaView::IsDragOnDesktop()
{
    return false;
}

RyRect CBaseAreaView::GetDragImageRect() const
{
    if (!m_dragging || m_dragImage.isNull())
        return RyRect();
    // The hotspot is -m_dragOffset: the image's origin lies at cursor +
    // m_dragOffset.
    const int left = m_dragPoint.x() + m_dragOffset.x();
    const int top = m_dragPoint.y() - m_scrollPos + m_dragOffset.y();
    return RyRect(left, top, left + m_dragImage.width(), top + m_dragImage.height());
}

void CBaseAreaView::UpdateDragImage()
{
    const RyRect rect = GetDragImageRect();
    m_dragOverlay->Place(rect.IsRectEmpty() ? QImage() : m_dragImage, rect.TopLeft());
}

int CBaseAreaView::ComputeContentHeight(RyRect)
{
    return 0;
}

void CBaseAreaView::OnDestroy()
{
    if (m_scrollTimer) {
        m_autoScrollTimer.stop();
        m_scrollTimer = 0;
    }
}

// --- Tooltips ----------------------------------------------------------------

int CBaseAreaView::OnToolHitTest(const QPoint& point, ToolInfo* tool)
{
    ToolInfo found;
    const int x = point.x();
    const int y = point.y() + m_scrollPos;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        RyRect rect;
        if (const int id = m_boxes[i]->GetToolHit(x, y, &rect)) {
            found.id = id;
            found.rect = rect;
            found.box = m_boxes[i];
            if (tool)
                *tool = found;
            return id;
        }
    }
    // No box claims the point: the child control there is the tool.
    QWidget* child = viewport()->childAt(point);
    while (child && child->parentWidget() != viewport())
        child = child->parentWidget();
    if (!child)
        return 0;
    found.window = child;
    found.id = std::max(0, ControlIdOf(child));
    found.rect = RyRect::FromQRect(child->geometry());
    if (tool)
        *tool = found;
    return found.id;
}

bool CBaseAreaView::OnToolTipNeedText(const ToolInfo& tool)
{
    QString text;
    if (tool.window) {
        if (tool.window == this || tool.window == viewport())
            return false;
        const int id = ControlIdOf(tool.window);
        BaseDisplayBox* box = GetControlBox(id);
        if (!box)
            return false;
        text = box->GetToolText(tool.window);
    } else {
        if (!tool.box)
            return false;
        text = tool.box->GetToolText(tool.id);
    }
    if (text.isEmpty())
        return false;
    m_toolTipText = text;
    return true;
}

bool CBaseAreaView::ShowToolTip(QEvent* event, QWidget* control)
{
    auto* help = static_cast<QHelpEvent*>(event);
    ToolInfo tool;
    if (control) {
        tool.window = control;
        tool.id = std::max(0, ControlIdOf(control));
        tool.rect = RyRect::FromQRect(control->geometry());
    } else if (!OnToolHitTest(help->pos(), &tool) && !tool.window) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (!OnToolTipNeedText(tool)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the cursor is on the tool.
    QRect area = tool.rect.ToQRect();
    if (control)
        area = control->rect();
    QToolTip::showText(help->globalPos(), m_toolTipText, control ? control : viewport(), area);
    return true;
}

// --- Context menus -----------------------------------------------------------

void CBaseAreaView::OnContextMenu(QWidget*, const QPoint& screenPoint)
{
    const QPoint client = viewport()->mapFromGlobal(screenPoint);
    const int x = client.x();
    const int y = client.y() + m_scrollPos;

    for (size_t i = 0; i < m_boxes.size(); ++i) {
        BaseDisplayBox* box = m_boxes[i];
        void* data = nullptr;
        const unsigned menuId = box->GetContextMenuId(x, y, &data);
        if (menuId == 0)
            continue;
        std::unique_ptr<QMenu> popup = LoadPopupMenu(menuId, 0, this);
        if (!popup)
            continue;
        // The focus moves first, so an edit of a box hears of its loss now.
        setFocus(Qt::PopupFocusReason);
        box->PrepareContextMenu(popup.get(), data);
        const unsigned command =
            TrackPopupMenu(popup.get(), screenPoint,
                           [this](QAction* item, unsigned id) { OnUpdateCommandUI(item, id); });
        // The menu's own event loop may have removed the box.
        if (std::find(m_boxes.begin(), m_boxes.end(), box) == m_boxes.end())
            return;
        if (command != 0) {
            box->OnContextCommand(command, data);
            return;
        }
        i = static_cast<size_t>(std::find(m_boxes.begin(), m_boxes.end(), box) - m_boxes.begin());
    }
}

void CBaseAreaView::OnUpdateCommandUI(QAction*, unsigned) {}

// --- Child controls ----------------------------------------------------------

int CBaseAreaView::RegisterControl(BaseDisplayBox* box)
{
    for (size_t slot = 0; slot < m_controls.size(); ++slot) {
        if (!m_controls[slot]) {
            m_controls[slot] = box;
            return kFirstControlId + static_cast<int>(slot);
        }
    }
    m_controls.push_back(box);
    return kFirstControlId + static_cast<int>(m_controls.size() - 1);
}

void CBaseAreaView::UnregisterControl(QWidget* control)
{
    const int id = ControlIdOf(control);
    if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(m_controls.size()))
        return;
    DestroyControl(control);
    m_controls[static_cast<size_t>(id - kFirstControlId)] = nullptr;
}

void CBaseAreaView::DestroyControl(QWidget* control)
{
    if (!control)
        return;
    // A focused edit hears of its loss of focus while it is still
    // registered, as a window being destroyed does.
    if (control->hasFocus())
        control->clearFocus();
    // From here on it reaches no box. Deleted later: the control may be the
    // sender of the notification that is removing it.
    control->removeEventFilter(this);
    disconnect(control, nullptr, this, nullptr);
    control->setProperty(kControlIdProperty, QVariant());
    control->hide();
    control->deleteLater();
}

void CBaseAreaView::AttachControl(QWidget* control, int id)
{
    if (!control)
        return;
    if (control->parentWidget() != viewport())
        control->setParent(viewport());
    control->setProperty(kControlIdProperty, id);
    control->installEventFilter(this);

    // The id is read at the time of the notification, from the control.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { OnCommand(ControlIdOf(button), BN_CLICKED); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { OnCommand(ControlIdOf(edit), EN_CHANGE); });
    }
    OnCtlColor(control);
}

bool CBaseAreaView::OnCommand(int id, int code)
{
    BaseDisplayBox* box = GetControlBox(id);
    if (!box)
        return false;
    switch (code) {
    case BN_CLICKED:
        box->OnControlClicked(id);
        break;
    case EN_CHANGE:
        box->OnControlChanged(id);
        break;
    case EN_KILLFOCUS:
        box->OnControlKillFocus(id);
        break;
    default:
        break;
    }
    return true;
}

BaseDisplayBox* CBaseAreaView::GetControlBox(int id) const
{
    if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(m_controls.size()))
        return nullptr;
    return m_controls[static_cast<size_t>(id - kFirstControlId)];
}

QWidget* CBaseAreaView::GetControl(int id) const
{
    for (QObject* child : viewport()->children())
        if (ControlIdOf(child) == id)
            return qobject_cast<QWidget*>(child);
    return nullptr;
}

// --- Boxes -------------------------------------------------------------------

void CBaseAreaView::RelayoutAndRedraw()
{
    Relayout();
    RefreshControlColors();
    viewport()->update();
}

BaseDisplayBox* CBaseAreaView::FindBox(CDoc* doc) const
{
    const size_t pos = FindBoxPosition(doc);
    return pos < m_boxes.size() ? m_boxes[pos] : nullptr;
}

size_t CBaseAreaView::FindBoxPosition(CDoc* doc) const
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->m_doc == doc)
            return i;
    return m_boxes.size();
}

// --- Qt events -----------------------------------------------------------------

unsigned CBaseAreaView::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

bool CBaseAreaView::event(QEvent* event)
{
    return QAbstractScrollArea::event(event);
}

bool CBaseAreaView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        OnSize();
        return true;
    case QEvent::ToolTip:
        return ShowToolTip(event, nullptr);
    case QEvent::ChildAdded:
        // A control created during a drag stays below the drag image (the
        // overlay's own arrival comes before it is known here).
        if (m_dragOverlay)
            m_dragOverlay->KeepOnTop();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CBaseAreaView::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    const int id = ControlIdOf(watched);
    if (control && GetControlBox(id)) {
        if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(control)) {
            OnCommand(id, EN_KILLFOCUS);
        } else if (event->type() == QEvent::ToolTip && control->toolTip().isEmpty()) {
            // A control without a tip of its own asks its box.
            return ShowToolTip(event, control);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CBaseAreaView::paintEvent(QPaintEvent* event)
{
    OnPaint(event);
}

void CBaseAreaView::resizeEvent(QResizeEvent* event)
{
    // The viewport's resizes, which follow this one, lay the boxes out.
    QAbstractScrollArea::resizeEvent(event);
}

void CBaseAreaView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), event->position().toPoint());
}

void CBaseAreaView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(event->buttons(), event->modifiers()),
                      event->position().toPoint());
}

void CBaseAreaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), event->position().toPoint());
}

void CBaseAreaView::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click starts nothing; its release still
    // comes as a button-up.
}

void CBaseAreaView::wheelEvent(QWheelEvent* event)
{
    // One line per wheel message.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        OnVScroll(SB_LINEUP, 0);
    else if (delta < 0)
        OnVScroll(SB_LINEDOWN, 0);
    event->accept();
}

void CBaseAreaView::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(viewport(), event->globalPos());
    event->accept();
}
