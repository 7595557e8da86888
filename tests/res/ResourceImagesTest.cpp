#include "res/ResourceImages.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Picture
{
    unsigned id;
    int width, height;
    bool transparentCorners;
    const char* what;
};

// Every PNG the program draws, at the size its layout counts on.
const Picture kPictures[] = {
    {313, 198, 56, true, "logo"},         {315, 32, 32, true, "Add File"},
    {316, 32, 32, true, "Add Folder"},    {317, 32, 32, true, "Clear All"},
    {318, 32, 32, true, "Save Merged"},   {319, 16, 16, true, "small picture"},
    {320, 24, 24, true, "large picture"}, {321, 16, 16, true, "help"},
    {322, 16, 16, true, "remove"},        {323, 16, 16, true, "expand"},
    {324, 16, 16, true, "collapse"},      {328, 455, 281, false, "splash"},
    {330, 16, 16, true, "information"},
};

std::vector<QPoint> Corners(const QImage& image)
{
    const int r = image.width() - 1, b = image.height() - 1;
    return {{0, 0}, {r, 0}, {0, b}, {r, b}};
}

// Something is drawn, and not only as a faint shadow.
bool HasOpaquePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return true;
    return false;
}

TEST(ResourceImages, EveryPictureLoadsAtItsSizeAndTwiceThatForHighDensity)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.what);
        const QImage plain = LoadPngResource(p.id);
        ASSERT_FALSE(plain.isNull());
        EXPECT_EQ(plain.size(), QSize(p.width, p.height));
        EXPECT_EQ(plain.devicePixelRatio(), 1.0);

        const QImage sharp = LoadPngResource(p.id, 2.0);
        ASSERT_FALSE(sharp.isNull());
        EXPECT_EQ(sharp.size(), QSize(2 * p.width, 2 * p.height));
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        // Laid out by its logical size, the sharp picture takes the same room.
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(p.width, p.height));

        QImage fromData;
        ASSERT_TRUE(fromData.loadFromData(LoadPngResourceData(p.id, 2), "PNG"));
        EXPECT_EQ(fromData.size(), sharp.size());
        ASSERT_TRUE(fromData.loadFromData(LoadPngResourceData(p.id), "PNG"));
        EXPECT_EQ(fromData.size(), plain.size());
    }
}

TEST(ResourceImages, SmallPicturesShowWhatIsBelowThemAtTheirCorners)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.what);
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = LoadPngResource(p.id, ratio);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.hasAlphaChannel(), p.transparentCorners);
            for (const QPoint& corner : Corners(image))
                EXPECT_EQ(qAlpha(image.pixel(corner)), p.transparentCorners ? 0 : 255)
                    << "ratio " << ratio << " corner " << corner.x() << "," << corner.y();
            EXPECT_TRUE(HasOpaquePixel(image));
        }
    }
}

TEST(ResourceImages, CommandBarBackgroundIsTheDarkGradientAndNoPng)
{
    const QImage bar = LoadBitmapResource(311);
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar.size(), QSize(1, 72));
    EXPECT_FALSE(bar.hasAlphaChannel());
    EXPECT_EQ(QColor(bar.pixel(0, 0)), QColor(74, 76, 82));
    EXPECT_EQ(QColor(bar.pixel(0, 71)), QColor(12, 12, 12));
    for (int y = 1; y < 72; ++y) {
        SCOPED_TRACE(y);
        EXPECT_LE(qGray(bar.pixel(0, y)), qGray(bar.pixel(0, y - 1)));
    }
    // A picture control prefers a bitmap over a PNG of the same id, so the two
    // kinds must not answer for each other.
    EXPECT_TRUE(LoadPngResource(311).isNull());
    EXPECT_TRUE(LoadPngResourceData(311).isEmpty());
    EXPECT_TRUE(LoadBitmapResource(313).isNull());
}

TEST(ResourceImages, IconsComeAtTheSizesDesktopsAskFor)
{
    for (unsigned id : {128u, 338u}) {
        SCOPED_TRACE(id);
        const QIcon icon = LoadIconResource(id);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
            const QImage image =
                icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0);
            // Drawn for this size, not scaled from another one.
            const QImage drawn(QStringLiteral(":/res/icons/%1-%2.png").arg(id).arg(size));
            EXPECT_EQ(image, drawn.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

TEST(ResourceImages, IconDrawingsAreThereToRenderAtAnySize)
{
    for (const char* path : {":/res/icons/128.svg", ":/res/icons/338.svg"}) {
        SCOPED_TRACE(path);
        QSvgRenderer svg{QString::fromLatin1(path)};
        ASSERT_TRUE(svg.isValid());
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        EXPECT_TRUE(HasOpaquePixel(image));
    }
}

TEST(ResourceImages, DragCursorActsAtItsArrowTip)
{
    const QCursor cursor = LoadCursorResource(332);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(1, 1));
    const QImage image = cursor.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The tip is drawn on the hot spot, and nothing stands above or left of
    // it, so the cursor acts where the arrow points.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
    for (int i = 0; i < 32; ++i) {
        EXPECT_LT(qAlpha(image.pixel(i, 0)), 64) << "top row, x " << i;
        EXPECT_LT(qAlpha(image.pixel(0, i)), 64) << "left column, y " << i;
    }
}

TEST(ResourceImages, MissingIdsGiveEmptyResults)
{
    EXPECT_TRUE(LoadPngResource(9999).isNull());
    EXPECT_TRUE(LoadPngResource(9999, 2.0).isNull());
    EXPECT_TRUE(LoadPngResourceData(9999, 2).isEmpty());
    EXPECT_TRUE(LoadBitmapResource(9999).isNull());
    EXPECT_TRUE(LoadIconResource(9999).isNull());
    EXPECT_EQ(LoadCursorResource(9999).shape(), Qt::ArrowCursor);
}

QString OutputDir()
{
    QString dir = qEnvironmentVariable("FOLVANE_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(FOLVANE_TEST_OUTPUT_ROOT "/folvane_res_tests");
    QDir().mkpath(dir);
    return dir;
}

// Lays images out left to right from (gap, y), wrapping at width; draws them
// when a painter is given. Returns the y below the last line.
int FlowImages(QPainter* painter, const std::vector<QImage>& images, int y, int width)
{
    const int gap = 12;
    int x = gap, lineHeight = 0;
    for (const QImage& image : images) {
        const int w = image.width(), h = image.height();
        if (x > gap && x + w > width - gap) {
            x = gap;
            y += lineHeight + gap;
            lineHeight = 0;
        }
        if (painter) {
            QImage unscaled = image;
            unscaled.setDevicePixelRatio(1.0); // the 2x row shows real pixels
            painter->drawImage(QPoint(x, y), unscaled);
        }
        x += w + gap;
        lineHeight = std::max(lineHeight, h);
    }
    return y + lineHeight + gap;
}

// Every picture but the splash at one scale, in the order of the table, then
// the bar background, the icons and the cursor.
std::vector<QImage> SheetItems(int scale)
{
    std::vector<QImage> items;
    for (const Picture& p : kPictures)
        if (p.id != 328)
            items.push_back(LoadPngResource(p.id, scale));
    items.push_back(LoadBitmapResource(311).scaled(40 * scale, 72 * scale));
    for (unsigned id : {128u, 338u})
        for (int size : {16, 24, 32, 48, 64})
            items.push_back(LoadIconResource(id).pixmap(size * scale).toImage());
    items.push_back(QImage(scale == 1 ? QStringLiteral(":/res/cursors/332.png")
                                      : QStringLiteral(":/res/cursors/332@2x.png")));
    return items;
}

// One sheet with every picture at 1x and 2x, over the light ground of the
// areas and over the command bar's own background, then the splash.
TEST(ResourceImages, WritesAContactSheet)
{
    const std::vector<QImage> rows[] = {SheetItems(1), SheetItems(2)};
    const std::vector<QImage> splash = {LoadPngResource(328), LoadPngResource(328, 2.0)};
    for (const auto& row : rows)
        for (const QImage& image : row)
            ASSERT_FALSE(image.isNull());

    const int width = 1300;
    const QImage bar = LoadBitmapResource(311);
    const int bandHeight =
        FlowImages(nullptr, rows[1], FlowImages(nullptr, rows[0], 0, width), width);
    const int height = 2 * bandHeight + FlowImages(nullptr, splash, 0, width);
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(246, 247, 249));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, bandHeight, width, bandHeight), bar);
    for (int band = 0; band < 2; ++band)
        FlowImages(&painter, rows[1], FlowImages(&painter, rows[0], band * bandHeight, width),
                   width);
    painter.fillRect(0, 2 * bandHeight, width, height - 2 * bandHeight, QColor(200, 204, 210));
    FlowImages(&painter, splash, 2 * bandHeight, width);
    painter.end();

    const QString path = OutputDir() + "/contact-sheet.png";
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
    std::printf("contact sheet: %s\n", qPrintable(path));
}

} // namespace
