#include "app/areas/DragImageOverlay.h"

#include <QPainter>

DragImageOverlay::DragImageOverlay(QWidget* viewport) : QWidget(viewport)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // What lies below shows through the image's transparent pixels.
    setAutoFillBackground(false);
    hide();
}

void DragImageOverlay::Place(const QImage& image, const QPoint& topLeft)
{
    if (image.isNull()) {
        m_image = QImage();
        hide();
        return;
    }
    const QRect target(topLeft, image.size());
    if (image.cacheKey() != m_image.cacheKey()) {
        m_image = image;
        update();
    }
    // Moving a widget that is not opaque repaints its old and new places.
    if (geometry() != target)
        setGeometry(target);
    if (isHidden()) {
        raise();
        show();
    }
}

void DragImageOverlay::KeepOnTop()
{
    if (isVisible())
        raise();
}

void DragImageOverlay::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}
