// The copy a page box paints: the page bitmap taken to the cell's size.
#include "app/areas/StretchedThumbnail.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QImage Filled(int width, int height, QColor color, QImage::Format format = QImage::Format_BGR888)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// Largest difference of one channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(StretchedThumbnail, AFlatColourStaysExactAtEverySize)
{
    const QColor colour(200, 100, 30);
    const struct
    {
        const char* name;
        QSize from, to;
    } cases[] = {
        {"letter page into a 100 cell", {255, 330}, {77, 100}},
        {"halved twice", {400, 400}, {80, 80}},
        {"same size", {50, 60}, {50, 60}},
        {"grown", {10, 12}, {77, 100}},
        {"one pixel", {1, 1}, {30, 20}},
        {"one row", {90, 1}, {30, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = StretchedThumbnail(Filled(c.from.width(), c.from.height(), colour), c.to);
        ASSERT_EQ(out.size(), c.to);
        EXPECT_EQ(out.format(), QImage::Format_RGB32);
        EXPECT_EQ(LargestDifference(out, Filled(c.to.width(), c.to.height(), colour)), 0);
        // Opaque as stored, not only as QImage::pixel reports a 32-bit RGB
        // pixel.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.constScanLine(y)[x * 4 + 3], 0xFF) << x << "," << y;
    }
}

// Halving takes the mean of each square of four: fine detail turns grey
// instead of being picked up or dropped by chance.
TEST(StretchedThumbnail, FineDetailIsAveragedNotSampled)
{
    QImage stripes(256, 256, QImage::Format_BGR888);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixelColor(x, y, x % 2 ? Qt::black : Qt::white);
    const QImage out = StretchedThumbnail(stripes, QSize(64, 64));
    EXPECT_EQ(LargestDifference(out, Filled(64, 64, QColor(128, 128, 128))), 0);
}

// Close to area averaging (Qt's smooth scaling) on a real picture's kind of
// content, from a 24-bit bitmap as the cache keeps it and from other
// formats alike; channels stay in their places.
TEST(StretchedThumbnail, CloseToSmoothScalingInEveryFormat)
{
    QImage page(255, 330, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x, y * 255 / 329, (x + y) / 3));
    const QImage smooth =
        page.scaled(77, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QImage::Format format :
         {QImage::Format_BGR888, QImage::Format_RGB888, QImage::Format_RGB32}) {
        SCOPED_TRACE(format);
        const QImage out = StretchedThumbnail(page.convertToFormat(format), QSize(77, 100));
        EXPECT_LE(LargestDifference(out, smooth), 6);
    }
    EXPECT_TRUE(StretchedThumbnail(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(StretchedThumbnail(page, QSize(0, 10)).isNull());
}
