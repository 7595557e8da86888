#include "app/areas/PageDisplayBox.h"

#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/StretchedThumbnail.h"

#include <QFont>
#include <QPixmap>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

void DrawPixmapInBands(QPainter& graphics, QPoint topLeft, const QPixmap& pixmap)
{
    const qreal ratio = pixmap.devicePixelRatio();
    const int height = qRound(pixmap.height() / ratio);
    const int width = qRound(pixmap.width() / ratio);
    for (int y = 0; y < height; y += kPaintBandLines) {
        const int lines = std::min(kPaintBandLines, height - y);
        graphics.drawPixmap(QRect(topLeft.x(), topLeft.y() + y, width, lines), pixmap,
                            QRectF(0, y * ratio, width * ratio, lines * ratio));
    }
}

PageDisplayBox::PageDisplayBox(int pageNumber) : m_pageNumber(pageNumber) {}

PageDisplayBox::~PageDisplayBox() = default;

void PageDisplayBox::ReleaseStretchedCopy()
{
    m_stretched = QPixmap();
    m_stretchedFrom = nullptr;
}

void PageDisplayBox::DrawPageImage(QPainter& graphics, const RyRect& rect)
{
    // 1. Asked at every paint until the engine has the page; the engine
    // queues a page only once while it waits.
    if (!m_bitmap)
        m_bitmap = GetBitmap(false);

    // 2. The cached page, stretched smoothly into the thumbnail, from the
    // copy made for this size.
    if (m_bitmap && !m_bitmap->isNull() && !rect.IsRectEmpty()) {
        const qreal ratio = graphics.device() ? graphics.device()->devicePixelRatioF() : 1.0;
        const QSize size = (QSizeF(rect.Width(), rect.Height()) * ratio).toSize();
        if (m_stretchedFrom != m_bitmap || m_stretched.size() != size) {
            m_stretched = QPixmap::fromImage(StretchedThumbnail(*m_bitmap, size));
            m_stretched.setDevicePixelRatio(ratio);
            m_stretchedFrom = m_bitmap;
        }
        DrawPixmapInBands(graphics, rect.TopLeft(), m_stretched);
        return;
    }

    // 3. The placeholder: 9-point Arial, black, on one line, centred and cut
    // at the thumbnail's edges.
    const int dpi = graphics.device() ? graphics.device()->logicalDpiX() : 96;
    QFont font("Arial");
    font.setWeight(QFont::Normal);
    font.setPixelSize(std::max(1, (9 * dpi + 36) / 72));
    graphics.save();
    graphics.setClipRect(rect.ToQRect(), Qt::IntersectClip);
    graphics.setFont(font);
    graphics.setPen(Qt::black);
    graphics.drawText(rect.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, g_placeholderText);
    graphics.restore();
}
