#include "app/areas/PageDisplayBox.h"

#include "app/areas/DisplayBoxGlobals.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

PageDisplayBox::PageDisplayBox(int pageNumber) : m_pageNumber(pageNumber) {}

PageDisplayBox::~PageDisplayBox() = default;

void PageDisplayBox::DrawPageImage(QPainter& graphics, const RyRect& rect)
{
    // 1. Asked at every paint until the engine has the page; the engine
    // queues a page only once while it waits.
    if (!m_bitmap)
        m_bitmap = GetBitmap(false);

    // 2. The cached page, stretched smoothly into the thumbnail.
    if (m_bitmap && !m_bitmap->isNull()) {
        graphics.save();
        graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
        graphics.drawImage(rect.ToQRect(), *m_bitmap);
        graphics.restore();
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
