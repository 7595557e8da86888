#include "res/ResourceImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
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

// Where each cursor picture's active point lies, in the pixels of its plain
// (not @2x) picture: the drag cursor's arrow tip.
constexpr CursorHotSpot kCursorHotSpots[] = {
    {332, 1, 1},
};

// The square sizes an icon may be rendered at, as :/res/icons/<id>-<size>.png.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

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
    // Every rendered size goes in, so a small icon is drawn from its own
    // simpler picture rather than scaled down from a large one.
    QIcon icon;
    for (int size : kIconSizes) {
        const QString path = QStringLiteral(":/res/icons/%1-%2.png").arg(id).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    if (!icon.isNull())
        return icon;
    for (const char* ext : {"svg", "png"}) {
        const QString path = QStringLiteral(":/res/icons/%1.%2").arg(id).arg(QLatin1String(ext));
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

QCursor LoadCursorResource(unsigned id)
{
    // On a high-density screen the @2x picture keeps the cursor sharp; its hot
    // spot stays in the plain picture's pixels, as Qt takes it in
    // device-independent pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap pixmap;
    if (screen && screen->devicePixelRatio() >= 1.5) {
        pixmap.load(QStringLiteral(":/res/cursors/%1@2x.png").arg(id));
        if (!pixmap.isNull())
            pixmap.setDevicePixelRatio(2.0);
    }
    if (pixmap.isNull())
        pixmap.load(QStringLiteral(":/res/cursors/%1.png").arg(id));
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    for (const CursorHotSpot& h : kCursorHotSpots)
        if (h.id == id)
            return QCursor(pixmap, h.x, h.y);
    return QCursor(pixmap, 0, 0);
}
