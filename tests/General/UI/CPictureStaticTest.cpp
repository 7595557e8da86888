/*
 * Tests CPictureStatic, which loads a picture by resource id as a bitmap when one exists, or else
 * as a PNG. It reports the picture's size, can resize itself to a bitmap, and paints the picture
 * with optional overlay text; LoadPngResourceImage is tested on its own. Load tests use a bare
 * control. Drawing tests put the control at (7, 5) on a Parent that fills itself with one colour,
 * and compare pixels of a grab of the whole parent.
 */
#include "General/UI/CPictureStatic.h"

#include "tests/support/PictureFixtureIds.h"
#include "tests/support/TestOutput.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A pixel of this colour in a grab shows that the control painted nothing there.
const QColor kParentColour(40, 90, 140);

// A parent that paints one colour, with the picture control on it.
class Parent : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kParentColour); }
};

struct Scene
{
    // The offset 7, 5 and the size 50 by 45 are the numbers the drawing tests rely on.
    Scene()
    {
        parent.resize(100, 80);
        // The parent owns the control and deletes it.
        picture = new CPictureStatic(&parent);
        picture->setGeometry(7, 5, 50, 45);
    }
    // The parent with the control, as shown on screen.
    QImage Shot() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Parent parent;
    CPictureStatic* picture = nullptr;
};

// Counts pixels of `image` inside `area` that are neither of the two colours.
int otherPixels(const QImage& image, const QRect& area, QColor a, QColor b)
{
    // Right and bottom edges are included, as QRect gives them. Passing one colour twice counts
    // every pixel not of that colour: a 2 by 2 area with one stray pixel gives 1.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != a && c != b)
                ++n;
        }
    return n;
}

} // namespace

// What LoadPicture takes for an id, and the size it reports.
struct LoadCase
{
    const char* name;
    unsigned id;
    bool result;
    bool bitmap;
    QSize size;
};

class CPictureStaticLoad : public ::testing::TestWithParam<LoadCase>
{};

TEST_P(CPictureStaticLoad, TakesTheBitmapFirstElseThePng)
{
    const LoadCase& c = GetParam();
    CPictureStatic picture;
    EXPECT_EQ(picture.LoadPicture(c.id), c.result);
    EXPECT_EQ(picture.HasBitmap(), c.bitmap);
    // HasImage means a PNG is held, so it is true only for a load that worked and gave no bitmap.
    EXPECT_EQ(picture.HasImage(), c.result && !c.bitmap);
    EXPECT_EQ(QSize(picture.m_width, picture.m_height), c.size);
}

// both_kinds shows that the bitmap wins and its size is reported; failed loads leave a fresh
// control at 0 by 0.
INSTANTIATE_TEST_SUITE_P(
    Ids, CPictureStaticLoad,
    ::testing::Values(LoadCase{"both_kinds", kBothId, true, true, {kBothBitmapW, kBothBitmapH}},
                      LoadCase{"png_only", kAlphaPngId, true, false, {kAlphaPngW, kAlphaPngH}},
                      LoadCase{
                          "bitmap_only", kTextBitmapId, true, true, {kTextBitmapW, kTextBitmapH}},
                      LoadCase{"undecodable_png", kBrokenPngId, false, false, {0, 0}},
                      LoadCase{"missing", kMissingId, false, false, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CPictureStaticTest, PngReplacesBitmapAndBitmapReplacesPng)
{
    CPictureStatic picture;
    ASSERT_TRUE(picture.LoadPicture(kTextBitmapId));
    ASSERT_TRUE(picture.LoadPicture(kAlphaPngId));
    EXPECT_FALSE(picture.HasBitmap());
    EXPECT_EQ(QSize(picture.m_width, picture.m_height), QSize(kAlphaPngW, kAlphaPngH));
    // The text rectangle is the bitmap's still: a PNG leaves it alone.
    EXPECT_EQ(picture.m_textRect, RyRect(0, 0, kTextBitmapW, kTextBitmapH));

    // A bitmap load clears the PNG and resets the text rectangle to the new bitmap.
    ASSERT_TRUE(picture.LoadPicture(kBothId));
    EXPECT_FALSE(picture.HasImage());
    EXPECT_EQ(QSize(picture.m_width, picture.m_height), QSize(kBothBitmapW, kBothBitmapH));
    EXPECT_EQ(picture.m_textRect, RyRect(0, 0, kBothBitmapW, kBothBitmapH));
}

TEST(CPictureStaticTest, FailedLoadsChangeNothing)
{
    CPictureStatic picture;
    ASSERT_TRUE(picture.LoadPicture(kAlphaPngId));
    // After a PNG load, each failed call below leaves the PNG and its size in place; a null image
    // makes SetBitmap fail too.
    EXPECT_FALSE(picture.LoadPicture(kMissingId));
    EXPECT_FALSE(picture.LoadPicture(kBrokenPngId));
    EXPECT_FALSE(picture.SetBitmap(QImage()));
    EXPECT_TRUE(picture.HasImage());
    EXPECT_EQ(QSize(picture.m_width, picture.m_height), QSize(kAlphaPngW, kAlphaPngH));
}

TEST(CPictureStaticTest, SizeToContentFitsABitmapOnly)
{
    Scene scene;
    ASSERT_TRUE(scene.picture->LoadPicture(kAlphaPngId));
    scene.picture->SizeToContent();
    // With only a PNG, the control keeps the geometry Scene gave it.
    EXPECT_EQ(scene.picture->geometry(), QRect(7, 5, 50, 45));

    ASSERT_TRUE(scene.picture->LoadPicture(kBothId));
    scene.picture->SizeToContent();
    // With a bitmap, the control takes the bitmap's size and keeps its position.
    EXPECT_EQ(scene.picture->geometry(), QRect(7, 5, kBothBitmapW, kBothBitmapH));
    EXPECT_EQ(scene.picture->m_textRect, RyRect(0, 0, kBothBitmapW, kBothBitmapH));
}

TEST(CPictureStaticTest, PngShowsTheParentThroughItsTransparency)
{
    Scene scene;
    ASSERT_TRUE(scene.picture->LoadPicture(kAlphaPngId));
    const QImage shot = scene.Shot();
    shot.save(testsupport::TestOutputPath("picture-png-over-parent.png"));
    // The checks expect the fixture PNG's colour at two left-half pixels and the parent's colour
    // just right of its middle on the top row.
    EXPECT_EQ(shot.pixelColor(7, 5), kAlphaPngColour);
    EXPECT_EQ(shot.pixelColor(7 + kAlphaPngW / 2 - 1, 5 + kAlphaPngH - 1), kAlphaPngColour);
    EXPECT_EQ(shot.pixelColor(7 + kAlphaPngW / 2, 5), kParentColour);
    // The rest of the control erases nothing either.
    EXPECT_EQ(shot.pixelColor(7 + 40, 5 + 30), kParentColour);
}

TEST(CPictureStaticTest, EmptyControlDrawsNothing)
{
    Scene scene;
    const QImage shot = scene.Shot();
    // Any pixel that is not the parent's colour counts, so zero means the empty control drew
    // nothing at all.
    EXPECT_EQ(otherPixels(shot, shot.rect(), kParentColour, kParentColour), 0);
}

// The overlay text shows over a bitmap, from its top-left corner, wrapped;
// over a PNG it shows nowhere.
TEST(CPictureStaticTest, OverlayTextShowsOverABitmapOnly)
{
    Scene scene;
    ASSERT_TRUE(scene.picture->LoadPicture(kAlphaPngId));
    const QImage before = scene.Shot();
    // Over a PNG the text is stored, but the grab stays the same.
    scene.picture->SetWindowText("Some words");
    EXPECT_EQ(scene.picture->GetOverlayText(), "Some words");
    EXPECT_EQ(scene.Shot(), before);

    ASSERT_TRUE(scene.picture->LoadPicture(kTextBitmapId));
    // A grab of the bitmap without text, for the last check.
    const QImage blank = scene.Shot();
    scene.picture->SetWindowText("Wrapped overlay words here");
    const QImage shot = scene.Shot();
    shot.save(testsupport::TestOutputPath("picture-overlay-text.png"));
    // The app font's line height sets the height of each strip searched for ink.
    const int lineHeight = QFontMetrics(QApplication::font()).height();
    // Ink in the first line from the left edge on, and a second line below
    // it, since the text is wider than the bitmap.
    EXPECT_GT(otherPixels(shot, QRect(7, 5, 12, lineHeight), Qt::white, Qt::white), 0);
    EXPECT_GT(
        otherPixels(shot, QRect(7, 5 + lineHeight, kTextBitmapW, lineHeight), Qt::white, Qt::white),
        0);
    // Nothing drawn outside the bitmap.
    EXPECT_EQ(otherPixels(shot, QRect(7 + kTextBitmapW, 5, 10, kTextBitmapH), kParentColour,
                          kParentColour),
              0);
    EXPECT_NE(shot, blank);
}

TEST(LoadPngResourceImageTest, GivesTheImageOrNull)
{
    // The image starts non-null, so a null result shows that the call cleared it.
    QImage image(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(LoadPngResourceImage(image, kMissingId, 1.0));
    EXPECT_TRUE(image.isNull());
    image = QImage(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(LoadPngResourceImage(image, kBrokenPngId, 1.0));
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(LoadPngResourceImage(image, kTextBitmapId, 1.0)); // a bitmap is no PNG
    // Only a real PNG loads, and it keeps its alpha channel.
    ASSERT_TRUE(LoadPngResourceImage(image, kAlphaPngId, 1.0));
    EXPECT_EQ(image.size(), QSize(kAlphaPngW, kAlphaPngH));
    EXPECT_TRUE(image.hasAlphaChannel());
}
