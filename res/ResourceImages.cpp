#include "res/ResourceImages.h"

#include <QFile>
#include <QPixmap>
#include <QString>

namespace {

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct CursorHotSpot
{
    unsigned id;
    int x, y;
};

// Where each cursor picture's active point lies, in its own pixels.
constexpr CursorHotSpot kCursorHotSpots[] = {
    {332, 0, 0},
};

} // namespace

QByteArray LoadPngResourceData(unsigned id, int scale)
{
    if (scale >= 2) {
        QByteArray data = ReadResource(QStringLiteral(":/res/png/%1@2x.png").arg(id));
        if (!data.isEmpty())
            return data;
    }
    return ReadResource(QStringLiteral(":/res/png/%1.png").arg(id));
}

QImage LoadPngResource(unsigned id, qreal devicePixelRatio)
{
    const bool hiDpi = devicePixelRatio >= 1.5;
    QByteArray data;
    bool twice = false;
    if (hiDpi) {
        data = ReadResource(QStringLiteral(":/res/png/%1@2x.png").arg(id));
        twice = !data.isEmpty();
    }
    if (data.isEmpty())
        data = ReadResource(QStringLiteral(":/res/png/%1.png").arg(id));
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data, "PNG"))
        return {};
    if (twice)
        image.setDevicePixelRatio(2.0);
    return image;
}

QImage LoadBitmapResource(unsigned id)
{
    QImage image(QStringLiteral(":/res/bitmap/%1.png").arg(id));
    return image;
}

QIcon LoadIconResource(unsigned id)
{
    for (const char* ext : {"svg", "png"}) {
        const QString path = QStringLiteral(":/res/icons/%1.%2").arg(id).arg(QLatin1String(ext));
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

QCursor LoadCursorResource(unsigned id)
{
    const QPixmap pixmap(QStringLiteral(":/res/cursors/%1.png").arg(id));
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    for (const CursorHotSpot& h : kCursorHotSpots)
        if (h.id == id)
            return QCursor(pixmap, h.x, h.y);
    return QCursor(pixmap, 0, 0);
}
