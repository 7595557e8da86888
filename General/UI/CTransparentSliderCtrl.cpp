#include "General/UI/CTransparentSliderCtrl.h"

#include "General/UI/ClassicEdges.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// Channel and thumb of a slider of `rect` at `position`. The thumb's centre
// runs from the channel's left end to one pixel before its right end.
RyRect channelIn(const QRect& rect)
{
    const int cy = rect.height() / 2;
    return RyRect(CTransparentSliderCtrl::kChannelMargin, cy - 2,
                  rect.width() - CTransparentSliderCtrl::kChannelMargin, cy + 2);
}

// The span the thumb's left edge travels, as Qt's slider geometry wants it:
// from the thumb at the minimum to the thumb at the maximum, thumb included.
QRect travelIn(const QRect& rect)
{
    const RyRect channel = channelIn(rect);
    const int left = channel.left - CTransparentSliderCtrl::kThumbWidth / 2;
    const int lastThumbLeft = channel.right - 1 - CTransparentSliderCtrl::kThumbWidth / 2;
    return QRect(left, 0, std::max(0, lastThumbLeft - left) + CTransparentSliderCtrl::kThumbWidth,
                 rect.height());
}

RyRect thumbIn(const QStyleOptionSlider& opt)
{
    const QRect travel = travelIn(opt.rect);
    const int span = travel.width() - CTransparentSliderCtrl::kThumbWidth;
    const int left =
        travel.left() + QStyle::sliderPositionFromValue(opt.minimum, opt.maximum,
                                                        opt.sliderPosition, span, opt.upsideDown);
    const int height = std::min(CTransparentSliderCtrl::kThumbMaxHeight, opt.rect.height());
    const int top = (opt.rect.height() - height) / 2;
    return RyRect(left, top, left + CTransparentSliderCtrl::kThumbWidth, top + height);
}

// Gives Qt's slider (its clicks, drags and value mapping) the geometry that
// the slider paints, over the application's own style.
class SliderGeometryStyle : public QProxyStyle
{
public:
    SliderGeometryStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override
    {
        if (cc == CC_Slider) {
            if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
                if (sc == SC_SliderHandle)
                    return thumbIn(*slider).ToQRect();
                if (sc == SC_SliderGroove)
                    return travelIn(slider->rect);
            }
        }
        return QProxyStyle::subControlRect(cc, opt, sc, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // A click into the channel pages towards it, as a track bar does.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return 0;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

int codeOf(int action, bool dragging)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return CTransparentSliderCtrl::SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return CTransparentSliderCtrl::SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return CTransparentSliderCtrl::SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return CTransparentSliderCtrl::SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return CTransparentSliderCtrl::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return CTransparentSliderCtrl::SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        // The wheel moves the thumb without a drag.
        return dragging ? CTransparentSliderCtrl::SB_THUMBTRACK
                        : CTransparentSliderCtrl::SB_LINEDOWN;
    default:
        return -1;
    }
}

} // namespace

CTransparentSliderCtrl::CTransparentSliderCtrl(QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_style(new SliderGeometryStyle)
{
    setStyle(m_style);
    setAutoFillBackground(false);
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &CTransparentSliderCtrl::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this, &CTransparentSliderCtrl::OnReleased);
}

CTransparentSliderCtrl::~CTransparentSliderCtrl()
{
    // The widget must not outlive its style, nor the style its widget.
    setStyle(nullptr);
    delete m_style;
}

void CTransparentSliderCtrl::SetRange(int minimum, int maximum)
{
    setRange(minimum, maximum);
    setPageStep(std::max(1, (maximum - minimum) / 5));
    setSingleStep(1);
}

void CTransparentSliderCtrl::SetPos(int position)
{
    setValue(position);
}

RyRect CTransparentSliderCtrl::GetChannelRect() const
{
    return channelIn(rect());
}

RyRect CTransparentSliderCtrl::GetThumbRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return thumbIn(opt);
}

void CTransparentSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnCustomDraw(painter);
}

void CTransparentSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    // As on a track bar, Up and Page Up go towards the minimum (Qt's slider
    // takes them the other way).
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

void CTransparentSliderCtrl::OnCustomDraw(QPainter& painter)
{
    // Nothing of the slider's own background: the parent shows through.
    classic::DrawSunkenEdge(painter, GetChannelRect());
    classic::DrawPushButtonFrame(painter, GetThumbRect(), !isEnabled());
}

void CTransparentSliderCtrl::OnAction(int action)
{
    // Qt has moved the thumb already; its value follows after this call.
    const int code = codeOf(action, isSliderDown());
    if (code >= 0)
        emit HScroll(code, GetPos());
}

void CTransparentSliderCtrl::OnReleased()
{
    emit HScroll(SB_THUMBPOSITION, GetPos());
    emit HScroll(SB_ENDSCROLL, GetPos());
}
