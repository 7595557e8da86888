/*
 * Decodes PNG resources for a device pixel ratio, telling a missing resource apart from
 * undecodable bytes, and draws or measures the result in logical pixels.
 */
#include "General/UI/PngResourceImage.h"

#include "res/ResourceImages.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

PngResourceDecode DecodePngResource(unsigned resourceId, qreal devicePixelRatio)
{
    PngResourceDecode result;
    // Existence is checked on the data for this scale: 2 from ratio 1.5 up, 1 below, so a ratio of
    // 1.25 checks scale 1.
    const int scale = devicePixelRatio >= 1.5 ? 2 : 1;
    result.found = !LoadPngResourceData(resourceId, scale).isEmpty();
    if (result.found)
        result.image = LoadPngResource(resourceId, devicePixelRatio);
    return result;
}

QSize ImageLogicalSize(const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    // Rounded to the nearest pixel: 21 pixels at ratio 2 are 10.5, so 11.
    return QSize(static_cast<int>(std::lround(size.width())),
                 static_cast<int>(std::lround(size.height())));
}

qreal DefaultPictureRatio()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->devicePixelRatio();
    return 1.0;
}

bool PngResourceImage::LoadFromResource(unsigned resourceId, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        devicePixelRatio = DefaultPictureRatio();
    PngResourceDecode decoded = DecodePngResource(resourceId, devicePixelRatio);
    // No such resource: a failure that leaves the holder as it was.
    if (!decoded.found)
        return false;
    m_image = std::move(decoded.image);
    // True only when the found bytes decoded; a failed decode has already emptied the holder.
    return HasImage();
}

void PngResourceImage::Draw(QPainter& painter, int x, int y) const
{
    if (HasImage())
        painter.drawImage(QPointF(x, y), m_image);
}

QSize PngResourceImage::GetSize() const
{
    return HasImage() ? ImageLogicalSize(m_image) : QSize(0, 0);
}
