// Writes the small pictures the picture tests load as resources, into the
// folder given as the one argument, laid out as the program's resources are
// (png/<id>.png, png/<id>@2x.png, bitmap/<id>.png).
#include "tests/support/PictureFixtureIds.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Every fixture is written in PNG format, including the ones stored under bitmap/.
bool save(const QImage& image, const QString& path)
{
    return image.save(path, "PNG");
}

// Left half opaque `colour`, right half fully transparent.
QImage halfTransparent(int w, int h, QColor colour)
{
    // The fill makes every pixel alpha 0 first, so only the painted left half becomes opaque. With
    // an odd width such as 5, w / 2 is 2, so two columns are coloured and three stay transparent.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, colour);
    return image;
}

// RGB32 has no alpha channel, so the saved picture is opaque everywhere.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage quarters(int w, int h, QColor topLeft, QColor bottomRight, QColor other)
{
    QImage image = solid(w, h, other);
    QPainter p(&image);
    // With w = 5 and h = 3, top-left covers x 0–1 on row 0, and bottom-right covers x 2–4 on rows
    // 1–2 (w - w / 2 = 3, h - h / 2 = 2), so odd sizes leave no gap.
    p.fillRect(0, 0, w / 2, h / 2, topLeft);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, bottomRight);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means a bad command line, kept apart from 1, which means a write failed.
    if (argc != 2)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(root + "/png");
    QDir().mkpath(root + "/bitmap");
    const auto png = [&](unsigned id, const char* suffix = "") {
        return QStringLiteral("%1/png/%2%3.png").arg(root).arg(id).arg(QLatin1String(suffix));
    };
    const auto bitmap = [&](unsigned id) {
        return QStringLiteral("%1/bitmap/%2.png").arg(root).arg(id);
    };

    // `&=` on bools does not short-circuit, so every fixture is still attempted after one fails,
    // and only the exit code reports the failure.
    bool ok = true;
    ok &= save(halfTransparent(kAlphaPngW, kAlphaPngH, kAlphaPngColour), png(kAlphaPngId));
    ok &= save(halfTransparent(2 * kAlphaPngW, 2 * kAlphaPngH, kAlphaPngColour2x),
               png(kAlphaPngId, "@2x"));
    // The same id is written once as a bitmap and once as a PNG, each with its own size and colour
    // constants.
    ok &= save(solid(kBothBitmapW, kBothBitmapH, kBothBitmapColour), bitmap(kBothId));
    ok &= save(solid(kBothPngW, kBothPngH, kBothPngColour), png(kBothId));
    ok &= save(solid(kLogoPngW, kLogoPngH, kLogoPngColour), png(kLogoPngId));
    ok &= save(solid(kTextBitmapW, kTextBitmapH, Qt::white), bitmap(kTextBitmapId));
    ok &= save(quarters(kSplashPngW, kSplashPngH, kSplashPngTopLeft, kSplashPngBottomRight,
                        kSplashPngOther),
               png(kSplashPngId));
    QFile broken(png(kBrokenPngId));
    // The file gets a .png name but holds plain text, so decoding it as a picture fails. The write
    // must report more than zero bytes to count as written.
    ok &= broken.open(QIODevice::WriteOnly) && broken.write("this is not a picture") > 0;
    if (!ok)
        std::fprintf(stderr, "could not write the picture fixtures into %s\n", argv[1]);
    return ok ? 0 : 1;
}
