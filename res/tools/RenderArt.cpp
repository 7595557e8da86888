// Build-time renderer of the program's artwork: draws one SVG source into
// PNG files at the pixel sizes the program asks for.
//
//   folvane_render_art [--opaque] SOURCE.svg WIDTH HEIGHT OUT.png [SCALE OUT.png]...
//
// OUT.png gets WIDTH x HEIGHT pixels; each further pair gets the picture at
// SCALE times that size. --opaque writes a picture without an alpha channel
// (the bitmap resources), which the SVG must then cover completely.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool Render(QSvgRenderer& svg, int width, int height, bool opaque, const QString& out)
{
    QImage image(width, height,
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::black : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&painter, QRectF(0, 0, width, height));
    }
    if (!opaque)
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

int ToSize(const char* text)
{
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value > 0 && value <= 4096 ? value : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The sources hold no text, so painting into an image needs neither a
    // display nor an application object.
    int arg = 1;
    const bool opaque =
        arg < argc && QString::fromLocal8Bit(argv[arg]) == QLatin1String("--opaque");
    if (opaque)
        ++arg;
    if (argc - arg < 4 || (argc - arg - 4) % 2 != 0) {
        std::fprintf(stderr,
                     "usage: %s [--opaque] SOURCE.svg WIDTH HEIGHT OUT.png [SCALE OUT.png]...\n",
                     argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[arg]);
    const int width = ToSize(argv[arg + 1]);
    const int height = ToSize(argv[arg + 2]);
    if (width == 0 || height == 0) {
        std::fprintf(stderr, "bad size %s x %s\n", argv[arg + 1], argv[arg + 2]);
        return 2;
    }
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(source));
        return 1;
    }
    if (!Render(svg, width, height, opaque, QString::fromLocal8Bit(argv[arg + 3])))
        return 1;
    for (int i = arg + 4; i + 1 < argc; i += 2) {
        const int scale = ToSize(argv[i]);
        if (scale == 0 || scale > 16) {
            std::fprintf(stderr, "bad scale %s\n", argv[i]);
            return 2;
        }
        if (!Render(svg, width * scale, height * scale, opaque,
                    QString::fromLocal8Bit(argv[i + 1])))
            return 1;
    }
    return 0;
}
