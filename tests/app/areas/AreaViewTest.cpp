// The area-view framework through a small area of stacked boxes: the control
// registry, the scroll-bar rule and the offsets, scroll steps, painting,
// hover, tooltips, context menus, control notifications and dragging.
#include "tests/app/areas/TestAreaView.h"
#include "tests/support/TestOutput.h"

#include "app/documents/CDoc.h"
#include "res/MenuTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using areatest::TestAreaView;
using areatest::TestBox;

namespace {

// Colours kept as COLORREF values; ColorFromRef turns them into QColor for the pixel checks.
constexpr COLORREF kRed = RyRGB(220, 40, 40);
constexpr COLORREF kGreen = RyRGB(40, 160, 60);
constexpr COLORREF kBlue = RyRGB(40, 80, 220);

// The view size set in SetUp, from which several expected numbers follow, for example the line
// step of 200 / 20 = 10.
constexpr int kViewWidth = 300;
constexpr int kViewHeight = 200;

// Clicks on the view never run Add File here: the framework is tested alone.
class FrameworkView : public TestAreaView
{
public:
    // Goes straight to the CBaseAreaView handler, passing over TestAreaView's own handling of the
    // release.
    void OnLButtonUp(unsigned flags, const QPoint& point) override
    {
        CBaseAreaView::OnLButtonUp(flags, point);
    }
};

class AreaViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(kViewWidth, kViewHeight);
        view.show();
        // Waiting for exposure makes sure the viewport has its real size and can paint before any
        // test measures pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QWidget* viewport() { return view.viewport(); }
    // Grabs the whole viewport each time, so every pixel read reflects the latest paint.
    QColor PixelAt(int x, int y) { return viewport()->grab().toImage().pixelColor(x, y); }

    FrameworkView view;
    // Three documents to own the boxes, which the view looks up by document pointer.
    CDoc docs[3];
};

// --- Control registry --------------------------------------------------------

TEST_F(AreaViewTest, ControlIdsAreReusedLowestFirst)
{
    TestBox* box = view.AddBox(&docs[0], "A", 50, kRed);
    std::vector<QPointer<QPushButton>> buttons;
    for (int i = 0; i < 5; ++i) {
        // Ids start at 100 and rise by one while no freed slot exists.
        const int id = view.RegisterControl(box);
        EXPECT_EQ(id, 100 + i);
        buttons.emplace_back(new QPushButton);
        view.AttachControl(buttons.back(), id);
    }

    // Freeing 101 makes it the lowest free id, so the next registration gets 101 and the one after
    // that continues at 105.
    view.UnregisterControl(buttons[1].data());
    EXPECT_EQ(view.RegisterControl(box), 101);
    EXPECT_EQ(view.RegisterControl(box), 105);

    // The freed control is gone; a window that is no control of the
    // registry is left alone.
    QPointer<QWidget> foreign = new QWidget(viewport());
    view.UnregisterControl(foreign.data());
    // Unregistered controls are deleted later, so deferred deletes are flushed before the
    // QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(buttons[1].isNull());
    EXPECT_FALSE(foreign.isNull());
    EXPECT_FALSE(buttons[0].isNull());
}

TEST_F(AreaViewTest, RemovingADocumentFreesItsSlotsAndCutsEmptyOnesAtTheEnd)
{
    TestBox* a = view.AddBox(&docs[0], "A", 50, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 50, kGreen);
    std::vector<QPointer<QPushButton>> controls;
    // Two controls for each box: ids 100 and 101 belong to A, 102 and 103 to B.
    for (TestBox* owner : {a, a, b, b}) {
        controls.emplace_back(new QPushButton);
        view.AttachControl(controls.back(), view.RegisterControl(owner));
    }

    view.RemoveDocumentBox(&docs[2]); // no box: nothing changes
    EXPECT_EQ(view.m_boxes.size(), 2u);
    EXPECT_EQ(view.m_controls.size(), 4u);

    // B's controls fill the last two slots, so removing B frees them and the registry shrinks from
    // four entries to two.
    view.RemoveDocumentBox(&docs[1]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.Order(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(view.m_controls.size(), 2u);
    EXPECT_TRUE(controls[2].isNull());
    EXPECT_TRUE(controls[3].isNull());
    EXPECT_FALSE(controls[0].isNull());
    EXPECT_EQ(view.FindBox(&docs[1]), nullptr);
    // For an absent document, the position returned is the box count, one past the end.
    EXPECT_EQ(view.FindBoxPosition(&docs[1]), view.m_boxes.size());
    // With the empty slots cut off, the next id follows the last slot that was kept.
    EXPECT_EQ(view.RegisterControl(a), 102);
}

// --- Layout and the scroll bar ------------------------------------------------

TEST_F(AreaViewTest, ContentAsHighAsTheViewNeedsNoScrollBar)
{
    // 100 + 100 equals the view height of 200, which still counts as fitting.
    view.AddBox(&docs[0], "A", 100, kRed);
    view.AddBox(&docs[1], "B", 100, kGreen);
    EXPECT_FALSE(view.HasVerticalScrollBar());
    EXPECT_EQ(view.m_contentHeight, kViewHeight);
    for (int code : {CBaseAreaView::SB_LINEDOWN, CBaseAreaView::SB_PAGEDOWN,
                     CBaseAreaView::SB_THUMBPOSITION, CBaseAreaView::SB_BOTTOM}) {
        // With no bar, every scroll request leaves the offset at 0.
        view.OnVScroll(code, 50);
        EXPECT_EQ(view.m_scrollPos, 0) << "code " << code;
    }
}

TEST_F(AreaViewTest, TheBarComesWithContentTooHighAndGoesWithContentThatFits)
{
    TestBox* a = view.AddBox(&docs[0], "A", 120, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 60, kGreen);
    ASSERT_FALSE(view.HasVerticalScrollBar());
    const int barWidth = view.GetScrollBarWidth();
    ASSERT_GT(barWidth, 0);

    // Growing past the view: laid out again on the narrower width.
    view.layoutWidths.clear();
    // 120 + 180 = 300 is more than the 200 available, so the bar appears.
    b->height = 180;
    view.Relayout();
    EXPECT_TRUE(view.HasVerticalScrollBar());
    // Layout runs first at the full width and then again at the width left beside the bar.
    EXPECT_EQ(view.layoutWidths, (std::vector<int>{kViewWidth, kViewWidth - barWidth}));
    EXPECT_EQ(a->rect.Width(), kViewWidth - barWidth);
    EXPECT_EQ(viewport()->width(), kViewWidth - barWidth);
    EXPECT_EQ(view.m_contentHeight, 300);
    // The maximum is the content height minus the view height, 300 - 200 = 100, and the page step
    // is the view height.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 100);
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), kViewHeight);

    // Scrolled to the end, then shrunk: the offset follows the end.
    view.OnVScroll(CBaseAreaView::SB_THUMBPOSITION, 100);
    EXPECT_EQ(view.m_scrollPos, 100);
    // The content is now 120 + 110 = 230, so the largest offset is 30 and the old offset of 100 is
    // cut down to it.
    b->height = 110;
    view.Relayout();
    EXPECT_TRUE(view.HasVerticalScrollBar());
    EXPECT_EQ(view.m_scrollPos, 30);
    EXPECT_EQ(view.verticalScrollBar()->value(), 30);

    // Fitting again: no bar, offset 0, the full width.
    view.layoutWidths.clear();
    b->height = 50;
    view.Relayout();
    EXPECT_FALSE(view.HasVerticalScrollBar());
    EXPECT_EQ(view.m_scrollPos, 0);
    // The order is reversed here: first the narrow width still in effect, then the full width once
    // the bar is gone.
    EXPECT_EQ(view.layoutWidths, (std::vector<int>{kViewWidth - barWidth, kViewWidth}));
    EXPECT_EQ(viewport()->width(), kViewWidth);
}

TEST_F(AreaViewTest, ScrollRequestsMoveByTheirSteps)
{
    view.AddBox(&docs[0], "A", 1000, kRed);
    ASSERT_TRUE(view.HasVerticalScrollBar());
    ASSERT_EQ(view.m_lineStep, kViewHeight / 20);
    // The largest offset is 1000 - 200 = 800.
    const int end = 1000 - kViewHeight;

    struct Case
    {
        const char* what;
        int start;
        int code;
        int pos;
        int expected;
    };
    // Starting from 300, a line is 10 and a page is 200 - 20 = 180. Offsets are clamped to 0..800,
    // so 5 - 10 gives 0 and 770 + 180 gives 800.
    const Case cases[] = {
        {"line up", 300, CBaseAreaView::SB_LINEUP, 0, 290},
        {"line down", 300, CBaseAreaView::SB_LINEDOWN, 0, 310},
        {"page up: view height minus 20", 300, CBaseAreaView::SB_PAGEUP, 0, 120},
        {"page down: view height minus 20", 300, CBaseAreaView::SB_PAGEDOWN, 0, 480},
        {"top", 300, CBaseAreaView::SB_TOP, 0, 0},
        {"bottom is ignored", 300, CBaseAreaView::SB_BOTTOM, 0, 300},
        {"end of scroll", 300, CBaseAreaView::SB_ENDSCROLL, 0, 300},
        {"thumb track", 300, CBaseAreaView::SB_THUMBTRACK, 555, 555},
        {"thumb past the end", 300, CBaseAreaView::SB_THUMBPOSITION, 5000, end},
        {"line up near the top", 5, CBaseAreaView::SB_LINEUP, 0, 0},
        {"page down near the end", end - 30, CBaseAreaView::SB_PAGEDOWN, 0, end},
    };
    for (const Case& c : cases) {
        // Each case first moves to its start offset through a thumb position.
        view.OnVScroll(CBaseAreaView::SB_THUMBPOSITION, c.start);
        ASSERT_EQ(view.m_scrollPos, c.start) << c.what;
        view.OnVScroll(c.code, c.pos);
        EXPECT_EQ(view.m_scrollPos, c.expected) << c.what;
        EXPECT_EQ(view.verticalScrollBar()->value(), c.expected) << c.what;
    }
}

TEST_F(AreaViewTest, TheBarAndTheWheelScrollByTheViewsSteps)
{
    view.AddBox(&docs[0], "A", 1000, kRed);
    QScrollBar* bar = view.verticalScrollBar();

    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.m_scrollPos, kViewHeight - 20);
    // Like SB_BOTTOM above, moving to the maximum leaves both the offset and the bar at 180.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.m_scrollPos, kViewHeight - 20);
    EXPECT_EQ(bar->value(), kViewHeight - 20);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.m_scrollPos, kViewHeight - 20 + view.m_lineStep);

    // One line per wheel message, whatever its size.
    const int before = view.m_scrollPos;
    // An angle delta of -360, three times Qt's 120 per notch, still moves by only one line, and
    // downwards because it is negative.
    QWheelEvent wheel(QPointF(10, 10), viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    EXPECT_EQ(view.m_scrollPos, before + view.m_lineStep);
}

TEST_F(AreaViewTest, ScrollingMovesTheControlsAndTellsTheBoxes)
{
    TestBox* a = view.AddBox(&docs[0], "A", 1000, kRed);
    auto* button = new QPushButton;
    view.AttachControl(button, view.RegisterControl(a));
    // The control sits at y 50 in viewport coordinates, and one line of scrolling moves it up by
    // 10.
    button->setGeometry(10, 50, 40, 20);
    a->positioned.clear();

    view.OnVScroll(CBaseAreaView::SB_LINEDOWN, 0);
    EXPECT_EQ(button->y(), 50 - view.m_lineStep);
    ASSERT_EQ(a->positioned.size(), 1u);
    // The box is given the visible part of the content: it starts at the new offset, is as wide as
    // the viewport and is as high as the view.
    EXPECT_EQ(a->positioned[0],
              RyRect(0, view.m_lineStep, viewport()->width(), view.m_lineStep + kViewHeight));
}

// --- Painting ------------------------------------------------------------------

TEST_F(AreaViewTest, BoxesPaintInListOrderInContentCoordinatesInsideTheClip)
{
    view.AddBox(&docs[0], "A", 100, kRed);
    view.AddBox(&docs[1], "B", 100, kGreen);
    view.AddBox(&docs[2], "C", 100, kBlue);
    // At offset 50, viewport y maps to content y + 50; with boxes of 100 at 0, 100 and 200, the
    // three sampled pixels fall in A, B and C.
    view.OnVScroll(CBaseAreaView::SB_THUMBPOSITION, 50);
    ASSERT_EQ(view.m_scrollPos, 50);

    view.log.clear();
    const QImage shot = viewport()->grab().toImage();
    EXPECT_EQ(view.log, (std::vector<std::string>{"paint A", "paint B", "paint C"}));
    view.grab().save(testsupport::TestOutputPath("three-boxes-scrolled.png"));
    EXPECT_EQ(shot.pixelColor(10, 10), ColorFromRef(kRed));   // content y 60
    EXPECT_EQ(shot.pixelColor(10, 60), ColorFromRef(kGreen)); // content y 110
    EXPECT_EQ(shot.pixelColor(10, 160), ColorFromRef(kBlue)); // content y 210

    // A partial repaint hands every box the clip in content coordinates.
    viewport()->repaint();
    view.Box(0)->paints.clear();
    viewport()->repaint(QRect(0, 20, 100, 10));
    ASSERT_FALSE(view.Box(0)->paints.empty());
    // The viewport rect 0,20 to 100,30 shifted by the offset of 50 gives content 0,70 to 100,80 as
    // left, top, right and bottom.
    EXPECT_EQ(view.Box(0)->paints.back(), RyRect(0, 70, 100, 80));
}

TEST_F(AreaViewTest, TheBackgroundIsTheViewsBrush)
{
    view.m_backgroundBrush = QBrush(ColorFromRef(RyRGB(245, 245, 245)));
    view.AddBox(&docs[0], "A", 50, kRed);
    const QImage shot = viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), ColorFromRef(kRed));
    // Below the only box, whose content ends at 50, y 120 shows the brush.
    EXPECT_EQ(shot.pixelColor(10, 120), QColor(245, 245, 245));
}

// --- Hover -----------------------------------------------------------------------

TEST_F(AreaViewTest, HoverReachesTheBoxesOnlyWhenTheViewCanDrag)
{
    TestBox* a = view.AddBox(&docs[0], "A", 100, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 100, kGreen);
    b->hoverCursor = Qt::PointingHandCursor;

    // canDrag is still false here, so these moves reach no box.
    QTest::mouseMove(viewport(), QPoint(10, 50));
    QTest::mouseMove(viewport(), QPoint(10, 150));
    EXPECT_TRUE(a->hovers.empty());
    EXPECT_TRUE(b->hovers.empty());

    view.canDrag = true;
    QTest::mouseMove(viewport(), QPoint(12, 50));
    // Each box receives one call: A is told it is hovered and B that it is not.
    EXPECT_EQ(a->hovers, (std::vector<bool>{true}));
    EXPECT_EQ(b->hovers, (std::vector<bool>{false}));
    // A names no cursor, so the arrow shows; over B, its pointing hand shows.
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);

    QTest::mouseMove(viewport(), QPoint(12, 150));
    EXPECT_FALSE(a->hovered);
    EXPECT_TRUE(b->hovered);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);

    // Leaving the view leaves the last box hovered.
    QTest::mouseMove(&view, QPoint(12, kViewHeight + 40));
    EXPECT_TRUE(b->hovered);
}

// --- Tooltips ------------------------------------------------------------------------

TEST_F(AreaViewTest, TooltipsComeFromTheBoxUnderTheCursor)
{
    TestBox* a = view.AddBox(&docs[0], "A", 100, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 100, kGreen);
    a->toolId = 7;
    a->toolText = "tip of A";
    b->controlTip = "tip of B's check box";

    auto ask = [&](QWidget* target, QPoint point) {
        QToolTip::hideText();
        // A ToolTip help event of the kind Qt sends, carrying both the local and the global
        // position.
        QHelpEvent help(QEvent::ToolTip, point, target->mapToGlobal(point));
        QApplication::sendEvent(target, &help);
        // An event left unanswered shows no tip.
        return help.isAccepted() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(ask(viewport(), QPoint(20, 40)), "tip of A");
    // The view also keeps the text of the last tip it gave.
    EXPECT_EQ(view.m_toolTipText, "tip of A");
    EXPECT_EQ(ask(viewport(), QPoint(20, 140)), ""); // B has no tool

    // A control without a tip of its own asks its box; one with a tip keeps it.
    auto* check = new QCheckBox;
    view.AttachControl(check, view.RegisterControl(b));
    check->setGeometry(20, 130, 20, 20);
    auto* button = new QPushButton("x");
    view.AttachControl(button, view.RegisterControl(b));
    button->setGeometry(60, 130, 20, 20);
    button->setToolTip("own tip");
    // The check box has no tip of its own, so the box that registered it answers with its
    // controlTip.
    EXPECT_EQ(ask(check, QPoint(5, 5)), "tip of B's check box");
    EXPECT_EQ(ask(button, QPoint(5, 5)), "own tip");
    QToolTip::hideText();
}

// --- Context menus -------------------------------------------------------------------

// Answers the popups that the code under test shows, in order; an answer
// without an item to choose dismisses the menu.
class MenuAnswers
{
public:
    // The timer polls every 10 ms. Each poll that finds an open QMenu takes the next choice,
    // records the menu's command ids, and either triggers the matching item or closes the menu.
    explicit MenuAnswers(std::vector<unsigned> choices) : m_choices(std::move(choices))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    std::vector<std::vector<unsigned>> shown; // command ids of every popup
    std::vector<bool> enabledAtShow;          // of the first item of each

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A poll does nothing while no popup is open or once every choice has been used.
        if (!menu || m_choices.empty())
            return;
        std::vector<unsigned> ids;
        QAction* pick = nullptr;
        const unsigned choice = m_choices.front();
        m_choices.erase(m_choices.begin());
        for (QAction* action : menu->actions()) {
            const unsigned id = action->data().toUInt();
            // Actions whose data is 0 are left out of the record.
            if (id)
                ids.push_back(id);
            if (id && id == choice)
                pick = action;
        }
        shown.push_back(ids);
        if (pick) {
            menu->setActiveAction(pick);
            // Return triggers the active action, as a user choosing it would.
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    }

    std::vector<unsigned> m_choices;
    QTimer m_timer;
};

// Keeps only the log lines that begin with "prepare"; rfind at position 0 tests for that prefix.
std::vector<std::string> Prepared(const std::vector<std::string>& log)
{
    std::vector<std::string> prepared;
    for (const std::string& line : log)
        if (line.rfind("prepare", 0) == 0)
            prepared.push_back(line);
    return prepared;
}

void RightClick(QWidget* viewport, QPoint point)
{
    // Sent directly as a mouse-reason context-menu event, which runs the view's menu code without
    // a real right-click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &event);
}

TEST_F(AreaViewTest, ADismissedMenuLetsTheNextBoxAnswer)
{
    TestBox* a = view.AddBox(&docs[0], "A", 60, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 60, kGreen);
    TestBox* c = view.AddBox(&docs[2], "C", 60, kBlue);
    a->menuId = 999; // no such menu: skipped
    a->menuEverywhere = true;
    b->menuId = IDR_DOCUMENT_MENU;
    b->menuEverywhere = true;
    c->menuId = IDR_OUTPUT_PAGE_MENU;
    c->menuEverywhere = true;

    std::vector<unsigned> updated;
    view.onUpdate = [&](QAction*, unsigned command) {
        // Update handlers run before the menu shows.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        updated.push_back(command);
    };
    // Choice 0 dismisses the first menu shown, and the second menu gets ID_REMOVE_PAGE.
    MenuAnswers answers({0, ID_REMOVE_PAGE});
    // The point lies in A, at 0..60, but menuEverywhere lets every box claim it, so the boxes are
    // tried in order.
    RightClick(viewport(), QPoint(30, 30));

    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0],
              (std::vector<unsigned>{ID_REMOVE_DOCUMENT, ID_ADD_ALL_PAGES, ID_DESELECT_ALL_PAGES}));
    EXPECT_EQ(answers.shown[1], (std::vector<unsigned>{ID_REMOVE_PAGE}));
    EXPECT_EQ(updated, (std::vector<unsigned>{ID_REMOVE_DOCUMENT, ID_ADD_ALL_PAGES,
                                              ID_DESELECT_ALL_PAGES, ID_REMOVE_PAGE}));
    // A, whose menu does not exist, is never prepared; B is prepared and then dismissed, and then
    // C is prepared.
    EXPECT_EQ(Prepared(view.log), (std::vector<std::string>{"prepare B", "prepare C"}));
    EXPECT_TRUE(a->commands.empty());
    EXPECT_TRUE(b->commands.empty());
    EXPECT_EQ(c->commands, (std::vector<unsigned>{ID_REMOVE_PAGE}));
    // The command reaches C together with C itself as its data.
    EXPECT_EQ(c->commandData, c);
}

TEST_F(AreaViewTest, AChosenCommandEndsTheSearchAndNoMenuMeansNothingShown)
{
    TestBox* a = view.AddBox(&docs[0], "A", 60, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 60, kGreen);
    a->menuId = IDR_DOCUMENT_MENU;
    b->menuId = IDR_OUTPUT_PAGE_MENU;
    b->menuEverywhere = true;

    {
        MenuAnswers answers({ID_DESELECT_ALL_PAGES});
        RightClick(viewport(), QPoint(30, 30));
        // An item was chosen from A's menu, so B is never asked even though it claims every point.
        EXPECT_EQ(answers.shown.size(), 1u);
    }
    EXPECT_EQ(a->commands, (std::vector<unsigned>{ID_DESELECT_ALL_PAGES}));
    EXPECT_EQ(a->preparedData, a);
    EXPECT_TRUE(b->commands.empty());

    // Below every box nobody names a menu but B, which claims every point;
    // without B nothing would show.
    b->menuEverywhere = false;
    view.log.clear();
    {
        MenuAnswers answers({ID_REMOVE_PAGE});
        // y 150 lies below both boxes, which end at 120.
        RightClick(viewport(), QPoint(30, 150));
        EXPECT_TRUE(answers.shown.empty());
    }
    // No box was prepared, so the search ended before any preparation.
    EXPECT_TRUE(Prepared(view.log).empty());
}

TEST_F(AreaViewTest, ShowingAMenuTakesTheFocusFromABoxsEdit)
{
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    TestBox* a = view.AddBox(&docs[0], "A", 60, kRed);
    a->menuId = IDR_PAGE_MENU;
    auto* edit = new QLineEdit;
    const int id = view.RegisterControl(a);
    view.AttachControl(edit, id);
    edit->setGeometry(10, 10, 80, 20);
    edit->show();
    // The edit holds the focus before the menu appears.
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    a->notes.clear();

    MenuAnswers answers({0});
    // The point 150,30 lies in A but outside the edit.
    RightClick(viewport(), QPoint(150, 30));
    ASSERT_EQ(answers.shown.size(), 1u);
    ASSERT_GE(a->notes.size(), 2u);
    // The box hears the edit lose focus before it is prepared for the menu.
    EXPECT_EQ(a->notes[0], "killfocus " + std::to_string(id));
    EXPECT_EQ(a->notes[1], "prepare Page");
}

// --- Child-control notifications -------------------------------------------------------

TEST_F(AreaViewTest, ControlNotificationsReachTheBoxThatRegisteredTheControl)
{
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    TestBox* a = view.AddBox(&docs[0], "A", 60, kRed);
    TestBox* b = view.AddBox(&docs[1], "B", 60, kGreen);

    auto* button = new QPushButton("b");
    view.AttachControl(button, view.RegisterControl(a)); // 100
    button->setGeometry(10, 10, 40, 20);
    auto* edit = new QLineEdit;
    view.AttachControl(edit, view.RegisterControl(b)); // 101
    edit->setGeometry(10, 70, 80, 20);
    auto* check = new QCheckBox;
    view.AttachControl(check, view.RegisterControl(b)); // 102
    check->setGeometry(100, 70, 20, 20);
    for (QWidget* w : std::initializer_list<QWidget*>{button, edit, check})
        w->show();

    // The button click reaches A as "clicked 100", and the check-box click reaches B as "clicked
    // 102".
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    edit->setText("1-3"); // a change by the program counts too
    edit->setFocus();
    button->setFocus(); // buttons of boxes take no focus by themselves; this one does
    EXPECT_EQ(a->notes, (std::vector<std::string>{"clicked 100"}));
    // B's notes arrive in event order: the check click, the text change, then the edit losing
    // focus to the button.
    EXPECT_EQ(b->notes, (std::vector<std::string>{"clicked 102", "changed 101", "killfocus 101"}));

    // After its unregistration a control reaches nobody; ids outside the
    // registry are not the view's.
    view.UnregisterControl(edit);
    a->notes.clear();
    b->notes.clear();
    // OnCommand answers false when no box takes the notification.
    EXPECT_FALSE(view.OnCommand(101, CBaseAreaView::EN_CHANGE));
    EXPECT_FALSE(view.OnCommand(99, CBaseAreaView::BN_CLICKED));
    EXPECT_TRUE(b->notes.empty());
}

// --- Dragging ----------------------------------------------------------------------------

TEST_F(AreaViewTest, ADragPaintsItsImageAtTheCursorAndEndsOnRelease)
{
    view.canDrag = true;
    view.AddBox(&docs[0], "A", 100, kGreen);
    view.AddBox(&docs[1], "B", 100, kBlue);
    view.AddBox(&docs[2], "C", 100, kBlue);
    ASSERT_TRUE(view.HasVerticalScrollBar());

    // A press inside A with canDrag set starts a drag: the box is picked, the drag begins and,
    // since the bar is present, the auto-scroll timer starts.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(view.log, (std::vector<std::string>{"pick A", "begin"}));
    EXPECT_TRUE(view.m_dragging);
    EXPECT_EQ(view.m_scrollTimer, int(CBaseAreaView::ID_TIMER_AUTOSCROLL));
    // The offset gives the image's top-left corner relative to the cursor, so the press at 50,30
    // gives -50,-30.
    EXPECT_EQ(view.m_dragOffset, QPoint(-50, -30));

    QTest::mouseMove(viewport(), QPoint(100, 100));
    EXPECT_EQ(view.m_dragPoint, QPoint(100, 100));
    // 100 - 50 = 50 and 100 - 30 = 70; the image is 20 by 20, so the rect ends at 70, 90.
    EXPECT_EQ(view.GetDragImageRect(), RyRect(50, 70, 70, 90));
    QImage shot = viewport()->grab().toImage();
    view.grab().save(testsupport::TestOutputPath("drag-image.png"));
    EXPECT_EQ(shot.pixelColor(60, 80), QColor(Qt::red));      // the image
    // White pixels of the image are drawn transparent, so A's green shows through at 51,71.
    EXPECT_EQ(shot.pixelColor(51, 71), ColorFromRef(kGreen)); // its white is see-through
    EXPECT_EQ(shot.pixelColor(60, 95), ColorFromRef(kGreen)); // below it, A as before

    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(view.log.back(), "end");
    EXPECT_FALSE(view.m_dragging);
    EXPECT_EQ(view.m_scrollTimer, 0);
    shot = viewport()->grab().toImage();
    // After the release the image is gone and A's colour is back.
    EXPECT_EQ(shot.pixelColor(60, 80), ColorFromRef(kGreen));
}

TEST_F(AreaViewTest, APressAndReleaseWithoutMovingRunsTheWholeDrag)
{
    view.canDrag = true;
    view.AddBox(&docs[0], "A", 100, kGreen);
    ASSERT_FALSE(view.HasVerticalScrollBar());

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(view.log, (std::vector<std::string>{"pick A", "begin", "end"}));
    // With no bar, no auto-scroll timer is started and the timer id stays 0.
    EXPECT_EQ(view.m_scrollTimer, 0); // no bar, no auto-scroll

    // Outside every item, or in a view that cannot drag, no drag starts.
    view.log.clear();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(20, 150));
    view.canDrag = false;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // Each release that follows a press which started no drag logs "end idle".
    EXPECT_EQ(view.log, (std::vector<std::string>{"end idle", "end idle"}));
}

TEST_F(AreaViewTest, ADragHeldAboveTheViewScrollsUpALineEveryTick)
{
    view.canDrag = true;
    view.AddBox(&docs[0], "A", 600, kGreen);
    view.OnVScroll(CBaseAreaView::SB_THUMBPOSITION, 25);
    const int step = view.m_lineStep;
    // 10 is 200 / 20 for this view height.
    ASSERT_EQ(step, 10);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_TRUE(view.m_dragging);

    // On the top edge exactly: nothing.
    QCursor::setPos(view.mapToGlobal(QPoint(50, 0)));
    // Two full timer periods plus slack, long enough for two ticks to have scrolled had the top
    // edge counted.
    QTest::qWait(2 * CBaseAreaView::AUTOSCROLL_PERIOD_MS + 100);
    EXPECT_EQ(view.m_scrollPos, 25);

    // Above it: one line per tick, down to the top.
    QCursor::setPos(view.mapToGlobal(QPoint(50, -5)));
    // Each tick moves one line, 25 to 15 to 5, and the next is clamped to 0.
    QTRY_COMPARE_WITH_TIMEOUT(view.m_scrollPos, 25 - step, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(view.m_scrollPos, 25 - 2 * step, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(view.m_scrollPos, 0, 2000);

    // Below it: down again.
    QCursor::setPos(view.mapToGlobal(QPoint(50, kViewHeight + 5)));
    // Below the bottom edge, the offset grows again by one line per tick from 0.
    QTRY_COMPARE_WITH_TIMEOUT(view.m_scrollPos, step, 2000);

    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(view.m_scrollTimer, 0);
}

TEST_F(AreaViewTest, APressDropsADragWhoseEndNeverCame)
{
    view.canDrag = true;
    view.AddBox(&docs[0], "A", 100, kGreen);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(view.m_dragging);
    // The release got lost (another window took it); the next press starts
    // afresh outside any item.
    view.OnLButtonDown(0, QPoint(20, 150));
    EXPECT_FALSE(view.m_dragging);
    EXPECT_TRUE(view.GetDragImageRect().IsRectEmpty());
}

TEST_F(AreaViewTest, ADragImageIsMadeOnlyFromABitmap)
{
    // A null source makes no image.
    view.CreateDragImage(nullptr, 10, 10);
    EXPECT_TRUE(view.m_dragImage.isNull());

    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixelColor(0, 0, Qt::black);
    // The 4x2 source is scaled to 8x4; the black corner stays black and the white becomes fully
    // transparent.
    view.CreateDragImage(&source, 8, 4);
    ASSERT_EQ(view.m_dragImage.size(), QSize(8, 4));
    EXPECT_EQ(view.m_dragImage.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(view.m_dragImage.pixelColor(7, 3).alpha(), 0);
}

} // namespace
