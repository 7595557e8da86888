/*
 * Checks CSplashScreen, a picture window shown either as a topmost start-up splash that closes on
 * a timer or a click, or as a modal box that disables the main window until it is clicked.
 * g_liveSplash is expected to point at the newest splash constructed and to become null when any
 * splash is destroyed. The static StartAutoClose and CloseSplash are expected to act only on that
 * splash, and only once it has a window. SplashTest tracks each splash through a QPointer and
 * destroys any left over in TearDown.
 */
#include "General/UI/CSplashScreen.h"

#include "General/UI/AppMainWindow.h"
#include "tests/support/PictureFixtureIds.h"
#include "tests/support/TestOutput.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kPicture = kSplashPngId; // 200 x 120
// An id with no picture behind it, so Display must fail.
constexpr unsigned kNoPicture = kMissingId;
constexpr unsigned kIcon = 128;

SplashTextLines OneLine(const QString& text = "Version 1.2.3.4")
{
    // One green line inside the 200 x 120 picture, with its rectangle running from y 70 to 110.
    return {SplashTextLine{text, RyRect(10, 70, 190, 110), true, false, 10, RyRGB(0, 255, 0)}};
}

// Clicks the splash with the left button where nothing else is.
void ClickSplash(CSplashScreen* splash)
{
    // The point (50,30) is inside the picture and above the text rectangle that starts at y 70, so
    // the click lands on bare picture.
    QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(50, 30));
}

class SplashTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Whatever a test left standing goes now, so none outlives it.
        for (QPointer<CSplashScreen>& s : m_made)
            delete s.data();
        // Runs pending deferred deletes, so any splash that is closing but not yet gone is
        // destroyed before g_liveSplash is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g_liveSplash, nullptr);
        // Clears the main window, since some tests register a window that lives only inside the
        // test.
        SetAppMainWindow(nullptr);
    }

    // A new splash shown as the start-up splash.
    CSplashScreen* ShowStartup()
    {
        auto* splash = new CSplashScreen;
        // Recorded before Display, so TearDown still reaches the splash if Display fails.
        m_made.push_back(splash);
        SplashTextLines lines = OneLine();
        EXPECT_TRUE(splash->Display(kPicture, kIcon, lines, true));
        return splash;
    }

    // A QPointer goes null when its splash deletes itself, so TearDown never deletes the same
    // splash twice.
    std::vector<QPointer<CSplashScreen>> m_made;
};

} // namespace

TEST_F(SplashTest, StartupSplashIsTopmostCentredAndKeepsItsOutline)
{
    auto* splash = new CSplashScreen;
    m_made.push_back(splash);
    // Constructing the splash alone is enough to make it the live one, before Display is called.
    EXPECT_EQ(g_liveSplash, splash);
    SplashTextLines lines = OneLine();
    ASSERT_TRUE(splash->Display(kPicture, kIcon, lines, true));

    // On success Display swaps the lists, so the caller's list ends up empty and the splash holds
    // the line.
    EXPECT_TRUE(lines.empty()) << "the caller gets the splash's former, empty list";
    ASSERT_EQ(splash->Lines().size(), 1u);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->IsModal());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);

    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // The splash is centred on the primary screen. For example, on a 1920 x 1080 screen at (0,0)
    // it sits at (860,480), size 200 x 120.
    EXPECT_EQ(splash->geometry(), QRect(desktop.x() + (desktop.width() - 200) / 2,
                                        desktop.y() + (desktop.height() - 120) / 2, 200, 120));

    // Rounded corners of 28 x 28: the corners themselves are cut away, the
    // edges between them are not.
    const QRegion mask = splash->mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 200, 120));
    for (QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119)})
        EXPECT_FALSE(mask.contains(p)) << p.x() << "," << p.y();
    // A 28 x 28 corner rounds with radius 14, so (14,0) is where the straight top edge begins and
    // must be kept.
    for (QPoint p : {QPoint(14, 0), QPoint(0, 60), QPoint(100, 119), QPoint(100, 60)})
        EXPECT_TRUE(mask.contains(p)) << p.x() << "," << p.y();
}

TEST_F(SplashTest, StartupSplashClosesOnlyOnceToldThenAfterTheDelay)
{
    QPointer<CSplashScreen> splash = ShowStartup();
    ClickSplash(splash);
    QTest::qWait(50);
    ASSERT_FALSE(splash.isNull()) << "a click before StartAutoClose does nothing";
    EXPECT_FALSE(splash->CloseAllowed());
    // A value of -1 means no close timer is running yet.
    EXPECT_EQ(splash->CloseTimerRemaining(), -1);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(CSplashScreen::StartAutoClose());
    EXPECT_TRUE(splash->CloseAllowed());
    // Still up after one second, and gone within three seconds more. Together with the elapsed
    // check, this places kCloseDelayMs between about 1000 and 4000 ms.
    QTest::qWait(1000);
    ASSERT_FALSE(splash.isNull()) << "still up a second after the start";
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    EXPECT_GE(clock.elapsed(), CSplashScreen::kCloseDelayMs);
    EXPECT_EQ(g_liveSplash, nullptr);
}

TEST_F(SplashTest, ClickAfterStartAutoCloseClosesAtOnce)
{
    QPointer<CSplashScreen> splash = ShowStartup();
    CSplashScreen::StartAutoClose();
    ClickSplash(splash);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 500));
}

TEST_F(SplashTest, SecondStartAutoCloseKeepsTheFirstTimer)
{
    QPointer<CSplashScreen> splash = ShowStartup();
    CSplashScreen::StartAutoClose();
    QTest::qWait(400);
    CSplashScreen::StartAutoClose();
    ASSERT_FALSE(splash.isNull());
    // After waiting 400 ms, at most kCloseDelayMs - 300 can remain only if the second call left
    // the first timer running. The extra 100 ms allows for timer jitter.
    EXPECT_LE(splash->CloseTimerRemaining(), CSplashScreen::kCloseDelayMs - 300);
}

TEST_F(SplashTest, CloseSplashWithWaitIsDoneOnReturn)
{
    QPointer<CSplashScreen> splash = ShowStartup();
    CSplashScreen::CloseSplash(true);
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(g_liveSplash, nullptr);
    // Nothing left to reach.
    CSplashScreen::CloseSplash(true);
    EXPECT_TRUE(CSplashScreen::StartAutoClose());
}

TEST_F(SplashTest, MissingPictureShowsNothingAndKeepsTheLines)
{
    auto* splash = new CSplashScreen;
    m_made.push_back(splash);
    SplashTextLines lines = OneLine();
    EXPECT_FALSE(splash->Display(kNoPicture, kIcon, lines, true));
    // A failed Display leaves the caller's list in place, since no swap happens.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(splash->HasWindow());
    EXPECT_FALSE(splash->isVisible());
    // A splash without a window is out of reach of both.
    EXPECT_TRUE(CSplashScreen::StartAutoClose());
    EXPECT_FALSE(splash->CloseAllowed());
    CSplashScreen::CloseSplash(true);
    // Without a window, CloseSplash leaves the splash alone, so it stays live until it is deleted
    // here.
    EXPECT_EQ(g_liveSplash, splash);
    delete splash;
    EXPECT_EQ(g_liveSplash, nullptr);
}

TEST_F(SplashTest, NewestSplashIsLiveUntilAnyIsDestroyed)
{
    QPointer<CSplashScreen> first = ShowStartup();
    CSplashScreen::StartAutoClose();
    QPointer<CSplashScreen> second = new CSplashScreen;
    m_made.push_back(second);
    // The newest splash takes over as live, although the first one is still up.
    EXPECT_EQ(g_liveSplash, second.data());

    // The first goes by its own timer and takes the live pointer with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 3000));
    // The first splash's destruction clears the pointer even though it no longer pointed at it.
    // After that, Display on the second splash fails.
    EXPECT_EQ(g_liveSplash, nullptr);
    ASSERT_FALSE(second.isNull());
    SplashTextLines lines = OneLine();
    EXPECT_FALSE(second->Display(kPicture, kIcon, lines, true)) << "no live splash to create";
    delete second.data();
}

TEST_F(SplashTest, ModalBoxDisablesTheMainWindowUntilAClick)
{
    QWidget mainWindow;
    mainWindow.show();
    SetAppMainWindow(&mainWindow);
    QPointer<CSplashScreen> splash = new CSplashScreen;
    m_made.push_back(splash);
    bool wasModal = false;
    bool mainDisabled = false;
    bool survivedEarlyClick = false;
    // Display with false runs a modal loop and returns only once the box closes. So the checks are
    // queued as timers that fire inside that loop.
    QTimer::singleShot(0, [&] {
        wasModal = splash->IsModal();
        mainDisabled = !mainWindow.isEnabled();
        EXPECT_TRUE(splash->CloseAllowed());
        EXPECT_FALSE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        // A right click is no dismissal.
        QTest::mouseClick(splash, Qt::RightButton, {}, QPoint(50, 30));
        QTimer::singleShot(50, [&] {
            survivedEarlyClick = splash && splash->IsModal();
            // The left click comes 50 ms later and should end the modal loop. The main window must
            // be enabled again by the time Display returns.
            ClickSplash(splash);
        });
    });
    SplashTextLines lines = OneLine();
    EXPECT_TRUE(splash->Display(kPicture, kIcon, lines, false));

    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(survivedEarlyClick);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 500));
}

TEST_F(SplashTest, CloseSplashOnAModalBoxEndsItsLoop)
{
    QPointer<CSplashScreen> splash = new CSplashScreen;
    m_made.push_back(splash);
    bool stillThere = false;
    QTimer::singleShot(0, [&] {
        CSplashScreen::CloseSplash(true);
        // The modal loop has ended but the window is still shown at this point. It is destroyed
        // later, which the wait below observes.
        stillThere = !splash.isNull() && splash->isVisible();
    });
    SplashTextLines lines = OneLine();
    EXPECT_TRUE(splash->Display(kPicture, kIcon, lines, false));
    EXPECT_TRUE(stillThere) << "the loop ends first; the window goes after it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 500));
}

TEST_F(SplashTest, DrawsThePictureAndCutsTheTextAtItsRectangle)
{
    auto* splash = new CSplashScreen;
    m_made.push_back(splash);
    // Green text far too long for its rectangle, with an empty line; the
    // third line only partly inside.
    const RyRect kTextRect(20, 30, 120, 90);
    SplashTextLines lines = {
        SplashTextLine{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n\nWWWW", kTextRect, true, false, 12,
                       RyRGB(0, 255, 0)},
        SplashTextLine{"italic", RyRect(130, 10, 200, 40), false, true, 9, RyRGB(255, 255, 255)}};
    ASSERT_TRUE(splash->Display(kPicture, kIcon, lines, true));
    // Grabs the rendered splash as an image. It is saved to the test output only so it can be
    // looked at.
    const QImage image = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(testsupport::TestOutputPath("splash.png"));

    EXPECT_EQ(image.pixelColor(40, 20), kSplashPngTopLeft);
    EXPECT_EQ(image.pixelColor(160, 100), kSplashPngBottomRight);
    EXPECT_EQ(image.pixelColor(160, 20), kSplashPngOther);
    int inside = 0;
    int outside = 0;
    int lowLines = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only strongly green pixels: green at least 200, red and blue at most 100. The
            // white italic line is therefore never counted.
            if (c.green() < 200 || c.red() > 100 || c.blue() > 100)
                continue;
            (kTextRect.PtInRect(QPoint(x, y)) ? inside : outside)++;
            // 12 points at 96 dpi is 16 pixels, so green at or below y 30 + 32 = 62 can only
            // belong to the third line, which follows the empty second one.
            if (y >= kTextRect.top + 2 * 16)
                ++lowLines;
        }
    }
    EXPECT_GT(inside, 100);
    // No green pixel may fall outside kTextRect, so text longer than the rectangle must be clipped
    // at its edges.
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lowLines, 0) << "the third line stands below an empty one";
}

TEST(SplashFont, PixelHeightFollowsTheResolution)
{
    struct Case
    {
        int points, dpi, pixels;
    };
    // Points are converted as points * dpi / 72, rounded to the nearest pixel. For example, 10 pt
    // at 96 dpi gives 13.33, so 13; 8 pt gives 10.67, so 11; 10 pt at 120 dpi gives 16.67, so 17.
    for (const Case& c :
         {Case{10, 96, 13}, Case{10, 144, 20}, Case{8, 96, 11}, Case{9, 96, 12}, Case{10, 120, 17}})
        EXPECT_EQ(CSplashScreen::FontPixelSize(c.points, c.dpi), c.pixels)
            << c.points << " pt at " << c.dpi;
}
