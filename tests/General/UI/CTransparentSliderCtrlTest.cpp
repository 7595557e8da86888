/*
 * Checks the transparent slider drawn over a parent that paints a vertical gradient. Each test
 * builds a Scene whose slider has the range 8 to 32, starts at position 10 and records every
 * HScroll signal as a (code, position) pair. Pixel tests compare a grab of the parent with one
 * taken while the slider is hidden, so only the channel and thumb may differ from the parent's
 * picture. Input tests drive the slider with QTest mouse and key events and compare the recorded
 * pairs. Geometry tests derive the thumb centres at the range's ends from kChannelMargin.
 */
#include "General/UI/CTransparentSliderCtrl.h"
#include "General/UI/ClassicEdges.h"

#include "tests/support/TestOutput.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Slider = CTransparentSliderCtrl;

// A parent painting a vertical gradient, as the command bar does.
class GradientParent : public QWidget
{
protected:
    // The gradient changes colour from row to row, so any pixel the slider fills with a flat
    // colour shows up against the parent's own picture.
    void paintEvent(QPaintEvent*) override
    {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(74, 76, 82));
        g.setColorAt(1, QColor(12, 12, 12));
        QPainter(this).fillRect(rect(), g);
    }
};

// Builds a shown 140×40 parent holding one 100×24 slider at (20, 8). The constructor waits until
// the window is exposed so that later grabs show painted content.
struct Scene
{
    Scene()
    {
        parent.resize(140, 40);
        // Qt's parent–child ownership lets the parent delete the slider, so Scene never deletes
        // it.
        slider = new Slider(&parent);
        // The range spans 24 steps, and the tests build on that: a page is 24 / 5 = 4 and a drag
        // step is the channel width over 24.
        slider->SetRange(8, 32);
        // The position is set before the connect, so setting up reports nothing and reports starts
        // empty.
        slider->SetPos(10);
        slider->setGeometry(20, 8, 100, 24);
        QObject::connect(slider, &Slider::HScroll,
                         [this](int code, int pos) { reports.emplace_back(code, pos); });
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // Converting to RGB32 drops alpha, so pixels from two grabs compare as plain colours.
    QImage Shot() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The parent without its slider, for comparison.
    QImage Background()
    {
        // The grab is taken while the slider is hidden, so the slider's rectangle holds the
        // gradient it would otherwise cover.
        slider->hide();
        QImage image = Shot();
        slider->show();
        return image;
    }
    // The centre is in slider coordinates, as the QTest mouse helpers expect for the slider
    // widget.
    QPoint ThumbCentre() const { return slider->GetThumbRect().ToQRect().center(); }

    GradientParent parent;
    Slider* slider = nullptr;
    std::vector<std::pair<int, int>> reports;
};

// Maps a point in slider coordinates to the parent's grab by adding the slider's offset, e.g.
// slider point (0, 0) is parent pixel (20, 8).
QColor at(const QImage& shot, const Slider* s, int x, int y)
{
    return shot.pixelColor(s->x() + x, s->y() + y);
}

} // namespace

TEST(CTransparentSliderCtrlTest, DrawsChannelAndThumbOnTheParentsPicture)
{
    Scene scene;
    const QImage background = scene.Background();
    const QImage shot = scene.Shot();
    shot.save(testsupport::TestOutputPath("slider-over-gradient.png"));
    const Slider* s = scene.slider;
    const QRect channel = s->GetChannelRect().ToQRect();
    const QRect thumb = s->GetThumbRect().ToQRect();
    ASSERT_FALSE(channel.intersects(QRect()));

    // Every pixel outside the channel and the thumb is the parent's own.
    int foreign = 0;
    // Counts every slider pixel outside the channel and thumb that differs from the background
    // grab.
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x) {
            if (channel.contains(x, y) || thumb.contains(x, y))
                continue;
            if (at(shot, s, x, y) != at(background, s, x, y))
                ++foreign;
        }
    EXPECT_EQ(foreign, 0);

    // The channel's sunken edge: shadow over dark shadow at the top left,
    // highlight at the bottom right.
    const int cx = channel.right() - 3; // the thumb sits near the left end
    EXPECT_EQ(at(shot, s, cx, channel.top()), ColorFromRef(classic::kShadow));
    EXPECT_EQ(at(shot, s, cx, channel.top() + 1), ColorFromRef(classic::kDarkShadow));
    EXPECT_EQ(at(shot, s, cx, channel.bottom()), ColorFromRef(classic::kHighlight));
    // The thumb is a raised push button: highlight inside its light top edge,
    // the face in the middle, dark shadow at its bottom.
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.top()), ColorFromRef(classic::kLight));
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.top() + 1), ColorFromRef(classic::kHighlight));
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.center().y()), ColorFromRef(classic::kFace));
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.bottom()), ColorFromRef(classic::kDarkShadow));
}

TEST(CTransparentSliderCtrlTest, DisabledSliderDrawsAnInactiveThumb)
{
    Scene scene;
    scene.slider->setEnabled(false);
    const QImage shot = scene.Shot();
    shot.save(testsupport::TestOutputPath("slider-disabled.png"));
    // Disabling leaves the position at 10, so the thumb stays where it was and only its frame
    // colours change.
    const QRect thumb = scene.slider->GetThumbRect().ToQRect();
    const Slider* s = scene.slider;
    // A flat frame: no highlight, no dark shadow.
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.top()), ColorFromRef(classic::kShadow));
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.top() + 1), ColorFromRef(classic::kFace));
    EXPECT_EQ(at(shot, s, thumb.center().x(), thumb.bottom()), ColorFromRef(classic::kShadow));
}

TEST(CTransparentSliderCtrlTest, ThumbAndChannelFollowTheSizeAndPosition)
{
    Scene scene;
    Slider* s = scene.slider;
    // The channel depends only on the width and kChannelMargin. For width 100 it is
    // RyRect(kChannelMargin, 10, 100 - kChannelMargin, 14).
    EXPECT_EQ(s->GetChannelRect(),
              RyRect(Slider::kChannelMargin, 10, 100 - Slider::kChannelMargin, 14));
    // The minimum, 8, puts the thumb's centre on the channel's left edge.
    s->SetPos(8);
    EXPECT_EQ(s->GetThumbRect().Center().x(), Slider::kChannelMargin);
    // The maximum, 32, puts the centre one pixel inside the channel's right edge.
    s->SetPos(32);
    EXPECT_EQ(s->GetThumbRect().Center().x(), 100 - Slider::kChannelMargin - 1);

    // Shrinking to width 60 moves the channel's right edge. The thumb, still at 32, follows to 60
    // - kChannelMargin - 1.
    s->resize(60, 24);
    EXPECT_EQ(s->GetChannelRect().right, 60 - Slider::kChannelMargin);
    EXPECT_EQ(s->GetThumbRect().Center().x(), 60 - Slider::kChannelMargin - 1);
    // The grab confirms the thumb is painted at its new place, with the highlight one row below
    // its top.
    const QImage shot = scene.Shot();
    EXPECT_EQ(at(shot, s, s->GetThumbRect().Center().x(), s->GetThumbRect().top + 1),
              ColorFromRef(classic::kHighlight));
    // Setting the position or the size in code reports nothing.
    EXPECT_TRUE(scene.reports.empty());
}

TEST(CTransparentSliderCtrlTest, DragReportsTrackingThenThePositionOnRelease)
{
    Scene scene;
    Slider* s = scene.slider;
    const QPoint start = scene.ThumbCentre();
    // The press lands on the thumb's centre, which starts a drag rather than a page step.
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_TRUE(s->isSliderDown());
    // Ten positions further: the centre moves by the channel's width / 24 each.
    const int step = (s->GetChannelRect().Width() - 1) / 24;
    // The extra half step puts the pointer between two positions, so either rounding lands about
    // ten past 10; the check only asks for more than 15.
    QTest::mouseMove(s, start + QPoint(10 * step + step / 2, 0));
    const int dragged = s->GetPos();
    EXPECT_GT(dragged, 15);
    // During the drag every report is a tracking one, and the last carries the position the slider
    // now holds.
    ASSERT_FALSE(scene.reports.empty());
    for (const auto& [code, pos] : scene.reports)
        EXPECT_EQ(code, Slider::SB_THUMBTRACK);
    EXPECT_EQ(scene.reports.back().second, dragged);

    // Clearing leaves only what the release reports.
    scene.reports.clear();
    // Releasing at the same point reports the final position and then the end of scrolling, in
    // that order.
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, start + QPoint(10 * step + step / 2, 0));
    const std::vector<std::pair<int, int>> expected = {{Slider::SB_THUMBPOSITION, dragged},
                                                       {Slider::SB_ENDSCROLL, dragged}};
    EXPECT_EQ(scene.reports, expected);
}

// Keys on the focused slider, each from position 10.
struct KeyCase
{
    // Used as the test's name suffix by the instantiation's name generator.
    const char* name;
    Qt::Key key;
    int code;
    // Expected position after one key press from 10, and also the position carried by the single
    // report.
    int position;
};

class CTransparentSliderKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(CTransparentSliderKeys, ReportTheirCodeWithTheNewPosition)
{
    const KeyCase& c = GetParam();
    Scene scene;
    scene.slider->setFocus();
    // Each case presses one key from position 10 and expects exactly one report.
    QTest::keyClick(scene.slider, c.key);
    const std::vector<std::pair<int, int>> expected = {{c.code, c.position}};
    EXPECT_EQ(scene.reports, expected);
    EXPECT_EQ(scene.slider->GetPos(), c.position);
}

// Arrow keys move by one and Home and End jump to 8 and 32. Page up from 10 would reach 6 but
// stops at the minimum 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, CTransparentSliderKeys,
    ::testing::Values(KeyCase{"home", Qt::Key_Home, Slider::SB_TOP, 8},
                      KeyCase{"end", Qt::Key_End, Slider::SB_BOTTOM, 32},
                      KeyCase{"right", Qt::Key_Right, Slider::SB_LINEDOWN, 11},
                      KeyCase{"left", Qt::Key_Left, Slider::SB_LINEUP, 9},
                      KeyCase{"down", Qt::Key_Down, Slider::SB_LINEDOWN, 11},
                      KeyCase{"up", Qt::Key_Up, Slider::SB_LINEUP, 9},
                      // A page is a fifth of the range, 24 / 5 = 4.
                      KeyCase{"page_down", Qt::Key_PageDown, Slider::SB_PAGEDOWN, 14},
                      KeyCase{"page_up", Qt::Key_PageUp, Slider::SB_PAGEUP, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CTransparentSliderCtrlTest, ClickIntoTheChannelPagesTowardsIt)
{
    Scene scene;
    Slider* s = scene.slider;
    // A point three pixels inside the channel's right end, far to the right of the thumb at
    // position 10.
    const QPoint right(s->GetChannelRect().right - 3, s->height() / 2);
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_FALSE(scene.reports.empty());
    // Only the first report is checked. It pages down by 4, from 10 to 14.
    EXPECT_EQ(scene.reports.front(), std::make_pair(int(Slider::SB_PAGEDOWN), 14));
}
