#include "General/UI/PngResourceImage.h"
#include "General/UI/GdiplusStartup.h"

#include "tests/support/PictureFixtureIds.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QColor kCanvas(10, 20, 30);

QImage canvas(int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kCanvas);
    return image;
}

QImage drawnAt(const PngResourceImage& holder, int x, int y)
{
    QImage target = canvas();
    QPainter painter(&target);
    holder.Draw(painter, x, y);
    return target;
}

} // namespace

TEST(GdiplusStartupTest, StartsOnceAndStopsOnce)
{
    ASSERT_EQ(g_gdiplusToken, 0u);
    StartupGdiplus();
    const unsigned long token = g_gdiplusToken;
    EXPECT_NE(token, 0u);
    StartupGdiplus(); // a second start keeps the first token
    EXPECT_EQ(g_gdiplusToken, token);
    ShutdownGdiplus();
    EXPECT_EQ(g_gdiplusToken, 0u);
    ShutdownGdiplus(); // a stop without a start is harmless
    EXPECT_EQ(g_gdiplusToken, 0u);
}

// Ids that give no picture, each into an empty holder.
struct FailedLoadCase
{
    const char* name;
    unsigned id;
};

class PngResourceImageFails : public ::testing::TestWithParam<FailedLoadCase>
{};

TEST_P(PngResourceImageFails, GivesFalseNoSizeAndDrawsNothing)
{
    PngResourceImage holder;
    EXPECT_FALSE(holder.LoadFromResource(GetParam().id, 1.0));
    EXPECT_FALSE(holder.HasImage());
    EXPECT_EQ(holder.GetSize(), QSize(0, 0));
    EXPECT_EQ(drawnAt(holder, 0, 0), canvas());
}

INSTANTIATE_TEST_SUITE_P(Ids, PngResourceImageFails,
                         ::testing::Values(FailedLoadCase{"missing", kMissingId},
                                           FailedLoadCase{"bitmap_only", kTextBitmapId},
                                           FailedLoadCase{"undecodable", kBrokenPngId}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngResourceImageTest, DrawsUnscaledAtTheCornerWithItsTransparency)
{
    PngResourceImage holder;
    ASSERT_TRUE(holder.LoadFromResource(kAlphaPngId, 1.0));
    EXPECT_EQ(holder.GetSize(), QSize(kAlphaPngW, kAlphaPngH));

    const QImage drawn = drawnAt(holder, 5, 3);
    // The opaque half lands from (5, 3) on, unscaled ...
    EXPECT_EQ(drawn.pixelColor(5, 3), kAlphaPngColour);
    EXPECT_EQ(drawn.pixelColor(5 + kAlphaPngW / 2 - 1, 3 + kAlphaPngH - 1), kAlphaPngColour);
    // ... and nothing outside it.
    EXPECT_EQ(drawn.pixelColor(4, 3), kCanvas);
    EXPECT_EQ(drawn.pixelColor(5, 3 + kAlphaPngH), kCanvas);
    // The transparent half shows the canvas.
    EXPECT_EQ(drawn.pixelColor(5 + kAlphaPngW / 2, 3), kCanvas);
}

TEST(PngResourceImageTest, TwiceSizedFormKeepsTheLogicalSize)
{
    PngResourceImage holder;
    ASSERT_TRUE(holder.LoadFromResource(kAlphaPngId, 2.0));
    EXPECT_EQ(holder.GetSize(), QSize(kAlphaPngW, kAlphaPngH));
    EXPECT_EQ(holder.GetImage().devicePixelRatio(), 2.0);
    EXPECT_EQ(holder.GetImage().pixelColor(0, 0), kAlphaPngColour2x);
}

// A failed load after a good one: a missing resource fails and keeps the
// picture, an undecodable one fails and leaves the holder empty.
TEST(PngResourceImageTest, LaterFailedLoadKeepsOrDropsThePicture)
{
    PngResourceImage holder;
    ASSERT_TRUE(holder.LoadFromResource(kAlphaPngId, 1.0));
    EXPECT_FALSE(holder.LoadFromResource(kMissingId, 1.0));
    EXPECT_EQ(holder.GetSize(), QSize(kAlphaPngW, kAlphaPngH));

    EXPECT_FALSE(holder.LoadFromResource(kBrokenPngId, 1.0));
    EXPECT_EQ(holder.GetSize(), QSize(0, 0));
}
