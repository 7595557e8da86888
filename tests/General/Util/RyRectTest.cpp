/*
 * Checks RyRect against QRect. RyRect leaves its right and bottom edges outside the rectangle,
 * while QRect's right() and bottom() lie inside it. The file also covers point tests,
 * intersection, emptiness and the order in which a colour reference packs its three bytes.
 */
#include "General/Util/RyRect.h"

#include <gtest/gtest.h>

namespace {

TEST(RyRectTest, QtBoundaryKeepsRightAndBottomOutside)
{
    // RyRect takes left, top, right and bottom. Here the width is 30 - 10 = 20 and the height is
    // 25 - 20 = 5, so QRect::right() comes out as 10 + 20 - 1 = 29.
    const RyRect r(10, 20, 30, 25);
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 5));
    EXPECT_EQ(r.ToQRect().right(), 29);
    EXPECT_EQ(RyRect::FromQRect(r.ToQRect()), r);
}

TEST(RyRectTest, EdgesAndOverlap)
{
    const RyRect r(0, 0, 10, 10);
    struct Case
    {
        QPoint p;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{9, 9}, true}, Case{{10, 5}, false},
                          Case{{5, 10}, false}, Case{{-1, 0}, false}})
        EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x() << "," << c.p.y();

    // Touching rectangles share no pixel.
    EXPECT_FALSE(r.Intersects(RyRect(10, 0, 20, 10)));
    EXPECT_EQ(r.Intersected(RyRect(5, 5, 20, 20)), RyRect(5, 5, 10, 10));
    EXPECT_TRUE(r.Intersected(RyRect(10, 0, 20, 10)).IsRectEmpty());
    // Left equals right here, so the width is 0 and the rectangle is empty even though its height
    // is 4.
    EXPECT_TRUE(RyRect(5, 5, 5, 9).IsRectEmpty());
}

TEST(RyRectTest, ColourRefIsBlueGreenRed)
{
    // Red lands in the lowest byte and blue in the third, with the top byte left 0.
    EXPECT_EQ(RyRGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(ColorFromRef(RyRGB(200, 100, 50)), QColor(200, 100, 50));
}

} // namespace
