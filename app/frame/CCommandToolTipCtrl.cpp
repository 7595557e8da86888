/*
 * Shows rich tips, made of an icon, a bold first-line label and a word-wrapped description, in a
 * frameless window for registered widgets. AddTool installs this object as an event filter on each
 * tool. Their ToolTip events call Popup, which measures the text through ComputeLayout, sizes and
 * masks the window, and places it near the pointer. m_shownFor records which tool owns the visible
 * tip, so that Leave, Hide, press and wheel events on that tool, or its DelTool, hide it.
 * ComputeLayout runs OnDrawLabel in measuring mode, and paintEvent recomputes the same layout
 * before drawing.
 */
#include "app/frame/CCommandToolTipCtrl.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// Below and right of the pointer, as the desktop places tips.
const QPoint kPointerOffset(2, 20);
constexpr int kCornerRadius = 4;

} // namespace

CCommandToolTipCtrl::CCommandToolTipCtrl(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // The tip must not take activation or focus from the window under the pointer.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events pass through the tip to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CCommandToolTipCtrl::~CCommandToolTipCtrl()
{
    // The map's keys are const, so const_cast is needed to remove the filter from tools still
    // registered.
    for (const auto& [tool, text] : m_tools)
        const_cast<QWidget*>(tool)->removeEventFilter(this);
}

void CCommandToolTipCtrl::SetImage(unsigned pngId)
{
    m_image.LoadFromResource(pngId);
}

void CCommandToolTipCtrl::AddTool(QWidget* tool, const QString& text)
{
    if (!tool)
        return;
    // Only a first registration installs the filter and the destroyed hook; adding the same tool
    // again just replaces its text, so filters and connections are never duplicated.
    if (m_tools.find(tool) == m_tools.end()) {
        tool->installEventFilter(this);
        // A tool destroyed without DelTool must not stay registered.
        connect(tool, &QObject::destroyed, this, [this, tool] { m_tools.erase(tool); });
    }
    m_tools[tool] = text;
}

void CCommandToolTipCtrl::DelTool(QWidget* tool)
{
    auto it = m_tools.find(tool);
    if (it == m_tools.end())
        return;
    m_tools.erase(it);
    tool->removeEventFilter(this);
    // The destroyed hook is dropped, so a tool that is destroyed after DelTool no longer touches
    // the map.
    disconnect(tool, &QObject::destroyed, this, nullptr);
    if (m_shownFor == tool)
        Pop();
}

bool CCommandToolTipCtrl::HasTool(const QWidget* tool) const
{
    return m_tools.find(tool) != m_tools.end();
}

QString CCommandToolTipCtrl::GetToolText(const QWidget* tool) const
{
    auto it = m_tools.find(tool);
    return it == m_tools.end() ? QString() : it->second;
}

void CCommandToolTipCtrl::SetText(const QString& text)
{
    m_text = text;
    // The size comes from the same layout that paintEvent uses.
    resize(ComputeLayout().size);
    if (m_params.roundedCorners) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        // The mask cuts away the corner pixels that lie outside the rounded frame.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
    update();
}

void CCommandToolTipCtrl::Popup(const QString& text, const QPoint& globalPos)
{
    SetText(text);
    // For a pointer at (100, 500), the tip goes to (102, 520). If the tip is 60 high and the
    // available area ends at 560, it flips above the pointer to y = 500 - 60 - 2 = 438.
    QPoint pos = globalPos + kPointerOffset;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The x position is clamped so that the right edge stays inside the area; the max keeps
        // the clamp valid when the tip is wider than the area.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (pos.y() + height() > area.bottom())
            pos.setY(globalPos.y() - height() - 2);
    }
    move(pos);
    show();
    raise();
}

void CCommandToolTipCtrl::Pop()
{
    m_shownFor = nullptr;
    hide();
}

bool CCommandToolTipCtrl::eventFilter(QObject* watched, QEvent* event)
{
    auto* tool = qobject_cast<QWidget*>(watched);
    // Events of objects that are not registered tools are passed on untouched.
    if (!tool || !HasTool(tool))
        return false;
    switch (event->type()) {
    case QEvent::ToolTip: {
        const QString text = GetToolText(tool);
        if (text.isEmpty())
            return false;
        Popup(text, static_cast<QHelpEvent*>(event)->globalPos());
        m_shownFor = tool;
        // Consuming the event keeps the standard QToolTip from showing as well.
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_shownFor == tool)
            Pop();
        // These events are never consumed; the tool still receives them.
        return false;
    default:
        return false;
    }
}

QFont CCommandToolTipCtrl::DescriptionFont() const
{
    return QToolTip::font();
}

QFont CCommandToolTipCtrl::LabelFont() const
{
    QFont font = QToolTip::font();
    // m_labelBold is set by SplitText, so the label font is only correct after SplitText has run,
    // which OnDrawLabel does first.
    font.setBold(m_labelBold);
    return font;
}

void CCommandToolTipCtrl::SplitText()
{
    // The label is the first line, with each tab made four spaces; the rest
    // is the description.
    const int lineFeed = m_text.indexOf('\n');
    // For "Open\tCtrl+O\nOpens a file." the label is "Open    Ctrl+O" and the description is
    // "Opens a file."; text without a line feed becomes the label as it stands, tabs included.
    if (m_text.isEmpty() || lineFeed < 0) {
        m_label = m_text;
        m_description.clear();
    } else {
        m_label = m_text.left(lineFeed);
        m_label.replace('\t', QStringLiteral("    "));
        m_description = m_text.mid(lineFeed + 1);
    }
    // The label is bold only when bold labels are enabled and a description is drawn under it.
    m_labelBold = m_params.boldLabel && m_params.drawDescription && !m_description.isEmpty();
}

QSize CCommandToolTipCtrl::GetIconSize() const
{
    return m_image.GetSize();
}

bool CCommandToolTipCtrl::OnDrawIcon(QPainter& painter, const RyRect& rect)
{
    m_image.Draw(painter, rect.left, rect.top);
    return true;
}

QSize CCommandToolTipCtrl::OnDrawLabel(QPainter& painter, const RyRect& rect, bool calcOnly)
{
    SplitText();
    const bool withDescription = m_params.drawDescription && !m_description.isEmpty();
    const QFont font = LabelFont();
    const QFontMetrics metrics(font);
    const QSize extent(metrics.horizontalAdvance(m_label), metrics.height());
    // In measuring mode, the result is the label's unclipped text extent.
    if (calcOnly)
        return extent;
    painter.save();
    painter.setFont(font);
    painter.setPen(ColorFromRef(kTextColor));
    // One line, not clipped; centred only when nothing comes below it.
    const int flags = Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignLeft |
                      (withDescription ? Qt::AlignTop : Qt::AlignVCenter);
    painter.drawText(rect.ToQRect(), flags, m_label);
    painter.restore();
    // When drawing, the result is the rectangle's width, with either the label line's height or
    // the rectangle's full height.
    return QSize(rect.Width(), withDescription ? extent.height() : rect.Height());
}

CCommandToolTipCtrl::Layout CCommandToolTipCtrl::ComputeLayout()
{
    // Measuring needs a painter but draws nothing.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    // The painter is ended before returning, so the scratch image is not left being painted on.
    QPainter measure(&scratch);
    const QSize label = OnDrawLabel(measure, RyRect(), true);
    measure.end();

    Layout layout;
    const QSize icon = m_params.drawIcon ? GetIconSize() : QSize(0, 0);
    int textLeft = kPaddingX;
    if (!icon.isEmpty()) {
        layout.icon =
            RyRect(kPaddingX, kPaddingY, kPaddingX + icon.width(), kPaddingY + icon.height());
        textLeft = layout.icon.right + kGap;
    }
    QSize description(0, 0);
    const bool withDescription = m_params.drawDescription && !m_description.isEmpty();
    if (withDescription) {
        // The description wraps at maxDescrWidth; the 100000-pixel height leaves its measured
        // height effectively unlimited.
        const QFontMetrics metrics(DescriptionFont());
        description =
            metrics
                .boundingRect(QRect(0, 0, m_params.maxDescrWidth, 100000),
                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description)
                .size();
    }
    const int textWidth = std::max(label.width(), description.width());
    const int textHeight =
        withDescription ? label.height() + kDescriptionGap + description.height() : label.height();
    const int contentHeight = std::max(icon.height(), textHeight);
    // The width is text start + the wider of label and description + right padding; the height is
    // the padding around the taller of icon and text.
    layout.size = QSize(textLeft + textWidth + kPaddingX, kPaddingY + contentHeight + kPaddingY);
    if (withDescription) {
        layout.label =
            RyRect(textLeft, kPaddingY, textLeft + textWidth, kPaddingY + label.height());
        layout.description = RyRect(textLeft, layout.label.bottom + kDescriptionGap,
                                    textLeft + m_params.maxDescrWidth,
                                    layout.label.bottom + kDescriptionGap + description.height());
    } else {
        // Without a description, the label spans the whole content height, so its vertical
        // centring lines it up with the icon.
        layout.label = RyRect(textLeft, kPaddingY, textLeft + textWidth, kPaddingY + contentHeight);
    }
    return layout;
}

void CCommandToolTipCtrl::paintEvent(QPaintEvent*)
{
    const Layout layout = ComputeLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_params.roundedCorners);
    // The frame is inset by half a pixel so that a one-pixel pen falls inside the window.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(ColorFromRef(kBorderColor));
    painter.setBrush(ColorFromRef(kFillColor));
    if (m_params.roundedCorners)
        painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
    else
        painter.drawRect(frame);
    // Antialiasing is switched off again, so the icon and text are drawn without it.
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (!layout.icon.IsRectEmpty())
        OnDrawIcon(painter, layout.icon);
    OnDrawLabel(painter, layout.label, false);
    if (!layout.description.IsRectEmpty()) {
        painter.setFont(DescriptionFont());
        painter.setPen(ColorFromRef(kTextColor));
        // The description is drawn in its own font here, not by OnDrawLabel, wrapping within the
        // layout's rectangle.
        painter.drawText(layout.description.ToQRect(),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description);
    }
}
