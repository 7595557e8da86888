/*
 * Tests the command bar and its tool tip inside a real widget tree. BarHost makes itself the
 * application's main window so that the bar's posted commands and its page-size notifications land
 * in its two vectors. Layout tests lay the bar out at a width with Show and compare each control's
 * position against values recomputed from the controls' own sizes, including the exact width at
 * which each control appears or hides. The slider tests start from the global thumbnail size and
 * check that it changes, and an event is raised, only when a move is committed. Screenshots go to
 * the test output folder for inspection; no picture is compared.
 */
#include "app/frame/CCommandsWnd.h"

#include "app/areas/DisplayBoxGlobals.h"
#include "app/common/CommandRouting.h"
#include "app/common/ContextMenu.h"
#include "app/common/ShellOpen.h"
#include "app/startup/CFolvaneApp.h"

#include "General/UI/CPictureStatic.h"
#include "General/UI/CTransparentSliderCtrl.h"

#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include "tests/support/PictureFixtureIds.h"
#include "tests/support/TestOutput.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Slider = CTransparentSliderCtrl;

// The host enables this command itself, so the help menu's About item is enabled and its choice
// can be checked as the single command that gets posted.
constexpr unsigned kAboutCommand = 57664;

// The application's main window in these tests: the bar's top-level window,
// recording the events and the commands that reach it. Asked for a command's
// state, it knows About and whatever the application object knows.
class BarHost : public QWidget, public EventNotify, public CommandTarget
{
public:
    // The bar is a child of the host. The host registers as the application's main window, which
    // is how slider commits and posted commands reach events and commands. The destructor
    // unregisters it, so no later test reaches a destroyed host.
    BarHost()
    {
        bar = new CCommandsWnd(this);
        theApp.SetMainWnd(this);
    }
    ~BarHost() override { theApp.SetMainWnd(nullptr); }

    // Only the event code is kept; the data pointer is ignored.
    void Notify(int event, void*) override { events.push_back(event); }
    // A null CCmdUI is never handled, not even for About. Any other id gets whatever the
    // application object answers, so a command nobody handles stays unhandled and shows disabled
    // in the help menu.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override
    {
        if (ui && id == kAboutCommand) {
            ui->Enable(true);
            return true;
        }
        return ui && theApp.OnCmdMsg(id, ui);
    }

    // Lays the bar out at width cx and shows it.
    void Show(int cx)
    {
        // Host and bar get the same rectangle. Calling Show again with another width lays out the
        // same bar anew, which the narrow-width tests rely on when they step one pixel down and
        // back up.
        resize(cx, CCommandsWnd::kBarHeight);
        bar->setGeometry(0, 0, cx, CCommandsWnd::kBarHeight);
        show();
        // Waiting for exposure makes isVisible and geometry reflect the shown window before the
        // tests check them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    CCommandsWnd* bar = nullptr;
    std::vector<int> events;
    std::vector<unsigned> commands;

protected:
    // Posted commands arrive as CommandEvents. Their id is recorded and the event is consumed
    // here, so it never reaches QWidget::event.
    bool event(QEvent* e) override
    {
        if (e->type() == CommandEvent::EventType()) {
            commands.push_back(static_cast<CommandEvent*>(e)->id());
            return true;
        }
        return QWidget::event(e);
    }
};

class CommandBarTest : public ::testing::Test
{
protected:
    // The slider tests change this global and BarHost reads it when the slider is built, so each
    // test starts and ends at 100.
    void SetUp() override { g_thumbnailSize = 100; }
    void TearDown() override { g_thumbnailSize = 100; }

    // Where each control of the bar would start when everything is shown,
    // from the controls' own sizes.
    struct Geometry
    {
        int addFolderLeft, clearAllLeft, rowLeft;
        int rowTotal; // the middle row's width with its gaps
    };
    // Each left button starts 3 pixels after the previous one, the first at the logo width plus 6.
    // For example, a logo 150 wide and buttons 80 wide give 239, 322 and 405. rowTotal counts each
    // of the three row items with a 3-pixel gap after it, so the trailing gap has to be dropped
    // again when the row is centred.
    static Geometry Expected(const CCommandsWnd& bar)
    {
        const int leftLimit = bar.m_logo.GetSize().width() + 6;
        Geometry g{};
        g.addFolderLeft = leftLimit + bar.m_addFileButton->width() + 3;
        g.clearAllLeft = g.addFolderLeft + bar.m_addFolderButton->width() + 3;
        g.rowLeft = g.clearAllLeft + bar.m_clearAllButton->width() + 3;
        g.rowTotal = bar.m_smallPicture->m_width + CCommandsWnd::kSliderWidth +
                     bar.m_largePicture->m_width + 3 * 3;
        return g;
    }
};

} // namespace

TEST_F(CommandBarTest, WideBarShowsEverythingInItsPlace)
{
    BarHost host;
    const int cx = 1000;
    host.Show(cx);
    CCommandsWnd& bar = *host.bar;
    const Geometry g = Expected(bar);
    const int leftLimit = bar.m_logo.GetSize().width() + 6;

    // At width 1000 every control fits, so all six are shown.
    for (QWidget* w : std::initializer_list<QWidget*>{bar.m_addFileButton, bar.m_addFolderButton,
                                                      bar.m_clearAllButton, bar.m_saveMergedButton,
                                                      bar.m_slider, bar.m_helpButton})
        EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(bar.m_addFileButton->x(), leftLimit);
    EXPECT_EQ(bar.m_addFolderButton->x(), g.addFolderLeft);
    EXPECT_EQ(bar.m_clearAllButton->x(), g.clearAllLeft);
    // Buttons are centred vertically in the 72-pixel bar.
    EXPECT_EQ(bar.m_addFileButton->y(), (72 - bar.m_addFileButton->height()) / 2);

    // Save Merged centred in the rightmost 220 pixels.
    const int saveWidth = bar.m_saveMergedButton->width();
    // With a button 120 wide at cx 1000, x = 1000 - 220 + 50 = 830.
    EXPECT_EQ(bar.m_saveMergedButton->x(), cx - 220 + (220 - saveWidth) / 2);
    EXPECT_EQ(bar.m_saveMergedButton->y(), (72 - bar.m_saveMergedButton->height()) / 2);

    // The middle row centred between the left buttons and Save Merged's slot.
    const int rowStart = (g.rowLeft + (cx - 223)) / 2 - (g.rowTotal - 3) / 2;
    EXPECT_EQ(bar.m_smallPicture->x(), rowStart);
    // The slider is 100 by 24, centred on y 36. The literal 100 here and in the narrow cases has
    // to match kSliderWidth, which Expected uses.
    EXPECT_EQ(bar.m_slider->geometry(),
              QRect(rowStart + bar.m_smallPicture->m_width + 3, 36 - 12, 100, 24));
    EXPECT_EQ(bar.m_largePicture->x(), rowStart + bar.m_smallPicture->m_width + 3 + 100 + 3);

    // The help button in the top-right corner, without a tip; the others
    // carry theirs.
    EXPECT_EQ(bar.m_helpButton->geometry().topRight(), QPoint(cx - 1, 0));
    EXPECT_FALSE(bar.m_toolTip.HasTool(bar.m_helpButton));
    EXPECT_EQ(bar.m_toolTip.GetToolText(bar.m_addFileButton), LoadResString(IDS_TIP_ADD_FILE));
    EXPECT_EQ(bar.m_toolTip.GetToolText(bar.m_saveMergedButton),
              LoadResString(IDS_TIP_SAVE_MERGED));

    // The pictures are saved for people to look at; nothing here compares them.
    const QImage shot = host.grab().toImage();
    shot.save(testsupport::TestOutputPath("command-bar-wide.png"));

    // The pointer over one button, another held down.
    QTest::mouseMove(bar.m_addFolderButton, QPoint(10, 10));
    QTest::mousePress(bar.m_clearAllButton, Qt::LeftButton);
    host.grab().save(testsupport::TestOutputPath("command-bar-hover.png"));
    QTest::mouseRelease(bar.m_clearAllButton, Qt::LeftButton);
}

// Narrow bars: at the width where a control just fits it shows, one pixel
// less hides it. Each case names the control and what else shows then.
struct NarrowCase
{
    const char* name;
    // The narrowest width at which the control shows, from the geometry.
    int (*fitWidth)(const CCommandsWnd& bar);
    // The control is fetched from the bar each time it is needed, after every relayout.
    QWidget* (*control)(const CCommandsWnd& bar);
};

class CommandBarNarrow : public CommandBarTest, public ::testing::WithParamInterface<NarrowCase>
{};

TEST_P(CommandBarNarrow, ControlHidesAtOnePixelTooFew)
{
    const NarrowCase& c = GetParam();
    BarHost host;
    // The first layout at 1000 gives every control its size, so fitWidth has real widths to add
    // up.
    host.Show(1000);
    const int fit = c.fitWidth(*host.bar);

    host.Show(fit);
    EXPECT_TRUE(c.control(*host.bar)->isVisible()) << "at " << fit;
    host.Show(fit - 1);
    EXPECT_FALSE(c.control(*host.bar)->isVisible()) << "at " << fit - 1;
    // A hidden control has no tip registered.
    EXPECT_FALSE(host.bar->m_toolTip.HasTool(c.control(*host.bar)));
    // Growing again shows it again, with its tip.
    host.Show(fit);
    EXPECT_TRUE(c.control(*host.bar)->isVisible());
}

// The name generator below turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Controls, CommandBarNarrow,
    ::testing::Values(
        // The row needs its total plus 3 between the left buttons and the
        // right limit (cx - 220 - 3).
        NarrowCase{"middle_row",
                   [](const CCommandsWnd& bar) {
                       // This sum equals Expected's rowLeft: the left limit plus three buttons,
                       // each followed by its 3-pixel gap.
                       const auto g = [&] {
                           const int l = bar.m_logo.GetSize().width() + 6;
                           return l + bar.m_addFileButton->width() + 3 +
                                  bar.m_addFolderButton->width() + 3 +
                                  bar.m_clearAllButton->width() + 3;
                       }();
                       const int total =
                           bar.m_smallPicture->m_width + 100 + bar.m_largePicture->m_width + 9;
                       // Worked example: rowLeft 405 and total 189 give 405 + 189 + 3 + 223 = 820.
                       // At 819 the slider hides, along with both pictures.
                       return g + total + 3 + 223;
                   },
                   [](const CCommandsWnd& bar) -> QWidget* { return bar.m_slider; }},
        NarrowCase{"clear_all",
                   [](const CCommandsWnd& bar) {
                       // Clear All shows when its right edge plus the 223 reserved for Save Merged
                       // and its gap fits within cx. Unlike the middle row, no trailing gap is
                       // added here.
                       const int l = bar.m_logo.GetSize().width() + 6;
                       return l + bar.m_addFileButton->width() + 3 +
                              bar.m_addFolderButton->width() + 3 + bar.m_clearAllButton->width() +
                              223;
                   },
                   [](const CCommandsWnd& bar) -> QWidget* { return bar.m_clearAllButton; }},
        NarrowCase{"add_folder",
                   [](const CCommandsWnd& bar) {
                       // This is the same rule one button earlier: Add Folder's right edge plus
                       // 223.
                       const int l = bar.m_logo.GetSize().width() + 6;
                       return l + bar.m_addFileButton->width() + 3 +
                              bar.m_addFolderButton->width() + 223;
                   },
                   [](const CCommandsWnd& bar) -> QWidget* { return bar.m_addFolderButton; }},
        NarrowCase{"save_merged",
                   [](const CCommandsWnd& bar) {
                       const int l = bar.m_logo.GetSize().width() + 6;
                       // Save Merged's x in its slot, cx - 220 + (220 - w) / 2, must not fall
                       // below the left limit. Solving for cx gives this sum. With a limit of 156
                       // and w 120: 156 + 220 - 50 = 326.
                       return l + 220 - (220 - bar.m_saveMergedButton->width()) / 2;
                   },
                   [](const CCommandsWnd& bar) -> QWidget* { return bar.m_saveMergedButton; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The order in which things go as the bar narrows: the middle row first,
// then Clear All while Add Folder stays.
TEST_F(CommandBarTest, MiddleRowGoesBeforeTheButtonsAndClearAllFirst)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    const Geometry g = Expected(bar);
    // This is the narrow-case clear_all width. The middle row needs its whole total more than
    // this, so it is already hidden here.
    const int clearAllFits = g.clearAllLeft + bar.m_clearAllButton->width() + 223;

    host.Show(clearAllFits);
    EXPECT_FALSE(bar.m_slider->isVisible());
    EXPECT_FALSE(bar.m_smallPicture->isVisible());
    EXPECT_FALSE(bar.m_largePicture->isVisible());
    EXPECT_TRUE(bar.m_clearAllButton->isVisible());

    // One pixel less hides only Clear All. That shows the order: the row first, then Clear All,
    // while the other buttons stay.
    host.Show(clearAllFits - 1);
    EXPECT_FALSE(bar.m_clearAllButton->isVisible());
    EXPECT_TRUE(bar.m_addFolderButton->isVisible());
    EXPECT_TRUE(bar.m_addFileButton->isVisible());
    EXPECT_TRUE(bar.m_saveMergedButton->isVisible());
    host.grab().toImage().save(testsupport::TestOutputPath("command-bar-narrow.png"));
}

TEST_F(CommandBarTest, LayoutCentredRowFitsExactlyOrHidesAll)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    QWidget a(&bar), b(&bar);
    // Each item is a widget with its width and height. The arguments after the row are the left
    // edge, the right edge and the centre y.
    const std::vector<RowItem> row = {{&a, 10, 6}, {&b, 20, 8}};
    // total = 10 + 20 + 2 x 3 = 36; the row needs 39.
    bar.LayoutCentredRow(row, 100, 139, 30);
    EXPECT_TRUE(a.isVisible());
    // x = 119 - 16 = 103, and the row is centred on y 30: 30 - 6 / 2 = 27, and for b, 30 - 8 / 2 =
    // 26.
    EXPECT_EQ(a.geometry(), QRect((100 + 139) / 2 - (36 - 3) / 2, 27, 10, 6));
    // b starts after a's width of 10 plus the 3-pixel gap.
    EXPECT_EQ(b.geometry(), QRect(a.x() + 13, 26, 20, 8));
    // One pixel short hides every item in the row, not just the last.
    bar.LayoutCentredRow(row, 100, 138, 30);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
}

TEST_F(CommandBarTest, PlaceRightToLeftMovesOnBySlotAlsoForHiddenWindows)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    QWidget w(&bar);
    w.resize(40, 20);
    int x = 300;
    // The 40-pixel window is centred in the 100-pixel slot ending at x: 200 + (100 - 40) / 2 =
    // 230. That is below the limit of 231, so it hides, yet x still moves to the slot's start.
    bar.PlaceRightToLeft(&w, 100, 231, &x, 72, IDS_TIP_ADD_FILE); // left 230 < 231
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(x, 200);
    // A null window just takes its slot, moving x from 200 to 100.
    bar.PlaceRightToLeft(nullptr, 100, 0, &x, 72, IDS_TIP_ADD_FILE);
    EXPECT_EQ(x, 100);
    x = 300;
    bar.PlaceRightToLeft(&w, 100, 230, &x, 72, IDS_TIP_ADD_FILE);
    EXPECT_TRUE(w.isVisible());
    // The y is (72 - 20) / 2 = 26.
    EXPECT_EQ(w.geometry(), QRect(230, 26, 40, 20));
}

TEST_F(CommandBarTest, ButtonsCarryWhiteBoldCaptionsAndPostTheirCommands)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    struct Button
    {
        QToolButton* button;
        unsigned caption;
        unsigned command;
    };
    // Each button is paired with its caption string and the command it posts.
    const Button buttons[] = {{bar.m_addFileButton, IDS_ADD_FILE, ID_ADD_FILE},
                              {bar.m_addFolderButton, IDS_ADD_FOLDER, ID_ADD_FOLDER},
                              {bar.m_clearAllButton, IDS_CLEAR_ALL, ID_EDIT_CLEAR},
                              {bar.m_saveMergedButton, IDS_SAVE_MERGED, ID_FILE_SAVE}};
    std::vector<unsigned> expected;
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->text(), LoadResString(b.caption));
        EXPECT_EQ(b.button->palette().color(QPalette::ButtonText), QColor(Qt::white));
        EXPECT_TRUE(b.button->font().bold());
        EXPECT_EQ(b.button->font().family(), "Arial");
        // 11 points at the screen's resolution.
        EXPECT_EQ(b.button->font().pixelSize(), (11 * b.button->logicalDpiY() + 36) / 72);
        QTest::mouseClick(b.button, Qt::LeftButton);
        // Posted, so nothing has run while the click was handled.
        EXPECT_EQ(host.commands, expected);
        // Delivering the posted events hands the CommandEvent to BarHost::event, which records its
        // id.
        QCoreApplication::sendPostedEvents(&host);
        expected.push_back(b.command);
        EXPECT_EQ(host.commands, expected);
    }
    // The help button shows no caption.
    EXPECT_TRUE(bar.m_helpButton->text().isEmpty());
}

TEST_F(CommandBarTest, HelpMenuShowsBelowTheButtonAndItsChoiceIsPosted)
{
    BarHost host;
    host.Show(450); // narrow enough for the menu to fit on the screen beside it
    CCommandsWnd& bar = *host.bar;
    QPoint shownAt;
    int menuWidth = 0;
    std::vector<std::pair<unsigned, bool>> items; // command, enabled
    // The inspection is scheduled before the click, so it runs while the menu is open.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A fatal assertion here returns only from the lambda. shownAt and items then stay empty,
        // and the checks after the click fail.
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        menuWidth = menu->width();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items.emplace_back(MenuItemCommand(a), a->isEnabled());
        // Choose About; close the menu in any case, so the test goes on.
        if (QAction* about = FindMenuItem(menu, kAboutCommand))
            menu->setActiveAction(about);
        // Return triggers the active action. The close covers the case where no About item was
        // found.
        QTest::keyClick(menu, Qt::Key_Return);
        menu->close();
    });
    QTest::mouseClick(bar.m_helpButton, Qt::LeftButton);
    // Left-aligned with the button, unless the screen ends first.
    const QPoint below = bar.m_helpButton->mapToGlobal(QPoint(0, bar.m_helpButton->height()));
    const int screenRight = bar.screen()->geometry().right();
    // The x is clamped so the menu's right edge stays on screen. For example, screenRight 1919,
    // menu width 200 and below.x 1800 give 1720.
    EXPECT_EQ(shownAt, QPoint(std::min(below.x(), screenRight + 1 - menuWidth), below.y()));
    // Nothing handles the update check, so it shows disabled.
    bool sawUpdateItem = false;
    // The flag makes the test fail if the item is missing altogether, not just enabled.
    for (const auto& [command, enabled] : items)
        if (command == 32797) {
            sawUpdateItem = true;
            EXPECT_FALSE(enabled);
        }
    EXPECT_TRUE(sawUpdateItem);
    // The chosen item was posted, so it only reaches the host here. About is the only command
    // recorded.
    QCoreApplication::sendPostedEvents(&host);
    EXPECT_EQ(host.commands, std::vector<unsigned>{kAboutCommand});
}

TEST_F(CommandBarTest, LogoOpensTheWebSiteInsideItsRectangleOnly)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    // Without a logo there is no link area.
    bar.m_logo = PngResourceImage();
    EXPECT_EQ(bar.GetLogoRect(), RyRect(-1, -1, -1, -1));
    // The logo fixture is loaded back at scale 1.0.
    ASSERT_TRUE(bar.m_logo.LoadFromResource(kLogoPngId, 1.0));
    const RyRect logo = bar.GetLogoRect();
    // The rectangle's right and bottom are exclusive. The clicks below show this: x = 3 +
    // kLogoPngW misses, and one less hits.
    EXPECT_EQ(logo, RyRect(3, 8, 3 + kLogoPngW, 8 + kLogoPngH));

    std::vector<QString> opened;
    // The hook records each URL instead of opening it and reports success.
    SetShellOpenHook([&](const QString& url) {
        opened.push_back(url);
        return true;
    });
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(3 + kLogoPngW, 20));
    EXPECT_TRUE(opened.empty());
    // The move is sent without any button held, so only the cursor shape updates.
    const auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, bar.mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    };
    moveTo(QPoint(3 + kLogoPngW - 1, 20));
    EXPECT_EQ(bar.cursor().shape(), Qt::PointingHandCursor);
    moveTo(QPoint(3 + kLogoPngW, 20));
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(3 + kLogoPngW - 1, 20));
    // The hook is cleared before the checks, so nothing later calls this lambda after opened is
    // gone.
    SetShellOpenHook({});
    EXPECT_EQ(opened, std::vector<QString>{CBaseCommandsWnd::kDefaultWebSite});
}

TEST_F(CommandBarTest, SliderStartsAtTheThumbnailSize)
{
    // The slider position is the size divided by 10: 100 gives 10, 250 gives 25, 80 gives 8. The
    // range 8 to 32 matches sizes 80 to 320.
    for (const auto& [size, position] : {std::pair{100, 10}, {250, 25}, {80, 8}}) {
        g_thumbnailSize = size;
        BarHost host;
        EXPECT_EQ(host.bar->m_slider->GetPos(), position) << size;
        EXPECT_EQ(host.bar->m_slider->minimum(), 8);
        EXPECT_EQ(host.bar->m_slider->maximum(), 32);
    }
}

TEST_F(CommandBarTest, DraggingCommitsOnlyOnRelease)
{
    BarHost host;
    host.Show(1000);
    Slider* slider = host.bar->m_slider;
    // The thumb starts at position 10, for size 100.
    const QPoint start = slider->GetThumbRect().ToQRect().center();
    // The thumb's centre moves by about (channel width - 1) / 24 per step.
    const double step = (slider->GetChannelRect().Width() - 1) / 24.0;
    // Ten steps from position 10 reach 20. Adding 0.5 rounds to the nearest pixel.
    const QPoint at20(start.x() + static_cast<int>(10 * step + 0.5), start.y());

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    // An intermediate move also commits nothing.
    QTest::mouseMove(slider, start + QPoint(static_cast<int>(4 * step), 0));
    QTest::mouseMove(slider, at20);
    // During the drag the position follows the mouse, while the size stays 100 and no event is
    // raised.
    ASSERT_EQ(slider->GetPos(), 20);
    EXPECT_EQ(g_thumbnailSize, 100);
    EXPECT_TRUE(host.events.empty());

    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at20);
    // The release commits position 20 as size 200 and raises a single event.
    EXPECT_EQ(g_thumbnailSize, 200);
    EXPECT_EQ(host.events, std::vector<int>{EVENT_PAGE_SIZE_CHANGED});
}

// Keys on the focused slider commit at once; a move that ends where the size
// already is sends nothing.
struct SliderKeyCase
{
    const char* name;
    int startSize;
    std::vector<Qt::Key> keys;
    // size is the thumbnail size after the keys, and events is how many events the host saw.
    int size;
    int events;
};

class CommandBarSliderKeys : public CommandBarTest,
                             public ::testing::WithParamInterface<SliderKeyCase>
{};

TEST_P(CommandBarSliderKeys, CommitAtOnce)
{
    const SliderKeyCase& c = GetParam();
    g_thumbnailSize = c.startSize;
    BarHost host;
    host.Show(1000);
    // The keys only reach the slider while it has focus.
    host.bar->m_slider->setFocus();
    for (Qt::Key key : c.keys)
        QTest::keyClick(host.bar->m_slider, key);
    EXPECT_EQ(g_thumbnailSize, c.size);
    EXPECT_EQ(static_cast<int>(host.events.size()), c.events);
}

// Home goes to the minimum, 80, and End to 320. Each arrow key commits on its own, so right then
// left gives two events and ends back at 100. PageDown moves four positions: 100 to 140.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandBarSliderKeys,
    ::testing::Values(SliderKeyCase{"home", 100, {Qt::Key_Home}, 80, 1},
                      SliderKeyCase{"end", 100, {Qt::Key_End}, 320, 1},
                      SliderKeyCase{"end_at_the_end", 320, {Qt::Key_End}, 320, 0},
                      SliderKeyCase{"right_then_left", 100, {Qt::Key_Right, Qt::Key_Left}, 100, 2},
                      SliderKeyCase{"page_down", 100, {Qt::Key_PageDown}, 140, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandBarTest, SliderMovesFromOtherControlsAreIgnored)
{
    BarHost host;
    host.Show(1000);
    CTransparentSliderCtrl other;
    other.SetRange(8, 32);
    other.SetPos(25);
    // Only the bar's own slider commits. Position 25 from another control would otherwise have
    // meant size 250.
    host.bar->OnHScroll(CTransparentSliderCtrl::SB_THUMBPOSITION, 25, &other);
    EXPECT_EQ(g_thumbnailSize, 100);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(CommandBarTest, ToolTipShowsTheButtonsRichTip)
{
    BarHost host;
    host.Show(1000);
    CCommandsWnd& bar = *host.bar;
    const QPoint inside = bar.m_addFileButton->rect().center();
    // This is the tool-tip help event Qt sends while the pointer rests over a widget.
    QHelpEvent help(QEvent::ToolTip, inside, bar.m_addFileButton->mapToGlobal(inside));
    QApplication::sendEvent(bar.m_addFileButton, &help);
    CCommandToolTipCtrl& tip = bar.m_toolTip;
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.GetText(), LoadResString(IDS_TIP_ADD_FILE));
    // The tip string's text after its first line break becomes the description, and the label is
    // then bold.
    EXPECT_EQ(tip.GetDescription(), "Add a file to merge");
    EXPECT_TRUE(tip.IsLabelBold());
    tip.grab().save(testsupport::TestOutputPath("command-tip.png"));

    QEvent leave(QEvent::Leave);
    // Leaving the button hides the tip.
    QApplication::sendEvent(bar.m_addFileButton, &leave);
    EXPECT_FALSE(tip.isVisible());
}

// How a tip text is split and drawn.
struct TipCase
{
    // The text is split at its first line break into a label and a description. The label is bold
    // only when a description exists.
    const char* name;
    const char* text;
    const char* description;
    bool bold;
};

class CommandToolTipText : public ::testing::TestWithParam<TipCase>
{};

TEST_P(CommandToolTipText, SplitsLabelAndDescription)
{
    const TipCase& c = GetParam();
    CCommandToolTipCtrl tip;
    // The picture is a fixture whose size is known, so the icon rectangle can be checked.
    tip.SetImage(kAlphaPngId);
    tip.SetText(QString::fromUtf8(c.text));
    const auto layout = tip.ComputeLayout();
    EXPECT_EQ(tip.GetDescription(), QString::fromUtf8(c.description));
    EXPECT_EQ(tip.IsLabelBold(), c.bold);
    // The picture at the left, the text after it.
    EXPECT_EQ(layout.icon.Size(), QSize(kAlphaPngW, kAlphaPngH));
    // The label starts at or after the icon's right edge.
    EXPECT_GE(layout.label.left, layout.icon.right);
    if (*c.description) {
        EXPECT_GT(layout.description.top, layout.label.top);
        // A description is wrapped to at most 200 pixels wide.
        EXPECT_LE(layout.description.Width(), 200);
    } else {
        // A lone label is centred on the whole text area.
        EXPECT_TRUE(layout.description.IsRectEmpty());
        // With no description, the label takes the whole height between the top and bottom
        // padding.
        EXPECT_EQ(layout.label.Height(), layout.size.height() - 2 * CCommandToolTipCtrl::kPaddingY);
    }
    tip.grab().save(testsupport::TestOutputPath(QString("tip-%1.png").arg(c.name)));
}

// The long case puts a tab in the label and uses a description long enough to wrap.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandToolTipText,
    ::testing::Values(TipCase{"rich", "Add File (Ctrl+O)\nAdd a file to merge",
                              "Add a file to merge", true},
                      TipCase{"plain", "Add File (Ctrl+O)", "", false},
                      TipCase{"long_description",
                              "Save\tMerged\nCreate the merged file from every chosen page of "
                              "every included document and save it",
                              "Create the merged file from every chosen page of every included "
                              "document and save it",
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandToolTipCtrlTest, TabsInTheLabelBecomeFourSpaces)
{
    CCommandToolTipCtrl tip;
    tip.SetText("A\tB\nwords");
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A scratch 10-by-10 image gives the painter something to draw on. The returned size is
    // compared for the same text with the tab written out as four spaces.
    const QSize withTab = tip.OnDrawLabel(painter, RyRect(), true);
    tip.SetText("A    B\nwords");
    EXPECT_EQ(tip.OnDrawLabel(painter, RyRect(), true), withTab);
}
