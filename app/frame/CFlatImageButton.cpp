/*
 * Sizes and paints the flat image button, whose content is an optional icon followed by optional
 * text, with kMargin around it and kSpacing between the two. When pressed or checked, paintEvent
 * draws a dark-over-light sunken edge and shifts the content one pixel down and right. When
 * hovered and enabled, it draws a light raised edge and a faint white wash. Otherwise nothing is
 * drawn behind the content.
 */
#include "app/frame/CFlatImageButton.h"

#include <QPainter>

#include <algorithm>

namespace {

// One-pixel edge: `topLeft` on the top and left, `bottomRight` on the bottom
// and right.
void drawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The top and left strokes stop one pixel short, so the bottomRight colour owns the top-right
    // and bottom-left corner pixels.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

} // namespace

CFlatImageButton::CFlatImageButton(QWidget* parent) : QToolButton(parent)
{
    // WA_Hover makes the widget repaint when the pointer enters or leaves, which the hover edge
    // depends on.
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
}

QSize CFlatImageButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const bool hasIcon = !icon().isNull();
    const bool hasText = !text().isEmpty();
    // Example: a 16x16 icon and text 40 wide and 14 high give 8 + 16 + 40 + 4 = 68 wide and
    // max(16, 14) + 8 = 24 high.
    int width = 2 * kMargin;
    int height = 0;
    if (hasIcon) {
        width += iconSize().width();
        height = iconSize().height();
    }
    if (hasText) {
        width += metrics.horizontalAdvance(text()) + (hasIcon ? kSpacing : 0);
        height = std::max(height, metrics.height());
    }
    return QSize(width, height + 2 * kMargin);
}

void CFlatImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checked button is drawn as pressed.
    const bool down = isDown() || isChecked();
    const bool hover = underMouse() && isEnabled();
    if (down)
        drawEdge(painter, rect(), QColor(0, 0, 0, 110), QColor(255, 255, 255, 80));
    else if (hover)
        drawEdge(painter, rect(), QColor(255, 255, 255, 110), QColor(0, 0, 0, 130));
    // The wash stays inside the one-pixel edge.
    if (hover && !down)
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(255, 255, 255, 24));

    const int shift = down ? 1 : 0;
    int x = kMargin + shift;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // The icon is centred vertically, plus the pressed shift.
        const QRect target(x, (height() - size.height()) / 2 + shift, size.width(), size.height());
        icon().paint(&painter, target, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += size.width() + kSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        // The text rectangle runs from x to the right edge and is shifted down by the same pixel
        // as the icon.
        painter.drawText(QRect(x, shift, width() - x, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}
