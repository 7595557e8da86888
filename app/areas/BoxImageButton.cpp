/*
 * Paints a flat tool button itself: the face colour fills it, a darker frame marks the pressed
 * state, and the borrowed image is drawn centred.
 */
#include "app/areas/BoxImageButton.h"

#include <QPainter>

BoxImageButton::BoxImageButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void BoxImageButton::SetFaceColor(COLORREF color, bool redraw)
{
    m_faceColor = color;
    if (redraw)
        update();
}

void BoxImageButton::SetImage(const QImage* image)
{
    m_image = image;
    // The size hint depends on the image, so the layout is told it changed.
    updateGeometry();
    update();
}

QSize BoxImageButton::sizeHint() const
{
    QSize image(16, 16);
    if (m_image && !m_image->isNull())
        image = m_image->deviceIndependentSize().toSize();
    // A 24 x 24 image gives 30 x 30; no image gives 22 x 22.
    return image + QSize(2 * kMargin, 2 * kMargin);
}

void BoxImageButton::SizeToContent()
{
    resize(sizeHint());
}

void BoxImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(m_faceColor));
    if (isDown()) {
        // Pressed: a thin darker frame, as a flat button answers a click.
        painter.setPen(ColorFromRef(m_faceColor).darker(140));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!m_image || m_image->isNull())
        return;
    const QSize size = m_image->deviceIndependentSize().toSize();
    QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    // While pressed, the image shifts one pixel down and right.
    if (isDown())
        origin += QPoint(1, 1);
    painter.drawImage(QRect(origin, size), *m_image);
}
