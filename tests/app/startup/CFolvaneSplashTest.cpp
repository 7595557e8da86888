/*
 * Tests the splash window used both at start-up and as the About box. FormatAboutText fills
 * SplashTextLines from a table of string ids, rectangles and font settings, replacing tags in a
 * fixed order; parameterised cases check it directly. The fixture shows a main window and
 * registers it with SetAppMainWindow. It also holds a ScopedMachineRegistration and a UrlRecorder
 * for http and https, so ShowSplash and the site link can be checked. Each test ends by closing
 * any splash and delivering posted and deferred-delete events, after which no CFolvaneSplash
 * top-level widget may remain.
 */
#include "app/startup/CFolvaneSplash.h"

#include "General/UI/AppMainWindow.h"
#include "app/startup/CFolvaneApp.h"
#include "res/ResourceIds.h"
#include "res/ResourceImages.h"
#include "tests/app/support/MachineRegistration.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UrlRecorder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Cases are named by their rows.
const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

const VersionNumber kVersion{2, 2, 3, 4};

// Keeps only each line's text and drops rectangles and fonts, so cases compare plain strings.
QStringList TextsOf(const SplashTextLines& lines)
{
    QStringList texts;
    for (const SplashTextLine& l : lines)
        texts << l.text;
    return texts;
}

struct TagCase
{
    const char* name;
    QString user;
    QString company;
    QString copyright;
    QStringList texts;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const TagCase& c, std::ostream* os)
{
    *os << c.name;
}

class AboutTextTags : public ::testing::TestWithParam<TagCase>
{};

TEST_P(AboutTextTags, ReplacesTheTagsInTheirOrder)
{
    const TagCase& c = GetParam();
    SplashTextLines lines;
    FormatAboutText(lines, kSplashLines, kVersion, c.user, c.company, c.copyright);
    EXPECT_EQ(TextsOf(lines), c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutTextTags,
    ::testing::Values(TagCase{"AllKnown",
                              "Ann Smith",
                              "Acme, Inc.",
                              "Copyright 2026 Quorbilex",
                              {"Version 2.2.3.4\n\nAnn Smith\nAcme, Inc.",
                               "Copyright 2026 Quorbilex"}},
                      TagCase{"NoneRegistered", "", "", "", {"Version 2.2.3.4\n\n\n", ""}},
                      TagCase{"UserHoldsCompanyTag",
                              "Ann <company>",
                              "Acme",
                              "",
                              {"Version 2.2.3.4\n\nAnn Acme\nAcme", ""}},
                      TagCase{"CompanyHoldsUserTag",
                              "Ann",
                              "<user> Ltd",
                              "",
                              {"Version 2.2.3.4\n\nAnn\n<user> Ltd", ""}},
                      TagCase{"CopyrightHoldsVersionTag",
                              "",
                              "",
                              "<version> (c)",
                              {"Version 2.2.3.4\n\n\n", "<version> (c)"}}),
    CaseName);

TEST(AboutText, LinesCarryTheirTableEntries)
{
    SplashTextLines lines;
    FormatAboutText(lines, kSplashLines, kVersion, "u", "c", "(c)");
    // After both calls on the same list there are three lines, and the last is the About table's
    // dismiss hint.
    FormatAboutText(lines, kAboutLines, kVersion, "u", "c", "(c)");
    struct Expected
    {
        QString text;
        RyRect rect;
        bool bold, italic;
        int points;
        COLORREF color;
    };
    // Each row gives the text expected for one line, with its table rectangle, weight, slant,
    // point size and colour.
    const Expected expected[] = {
        {"Version 2.2.3.4\n\nu\nc", RyRect(24, 132, 320, 219), true, false, 10, 0x000000},
        {"(c)", RyRect(24, 265, 320, 284), false, false, 8, 0x404040},
        {"Click to dismiss", RyRect(303, 216, 440, 280), false, true, 9, 0x404040}};
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
        EXPECT_EQ(lines[i].rect, expected[i].rect) << i;
        EXPECT_EQ(lines[i].bold, expected[i].bold) << i;
        EXPECT_EQ(lines[i].italic, expected[i].italic) << i;
        EXPECT_EQ(lines[i].pointSize, expected[i].points) << i;
        EXPECT_EQ(lines[i].color, expected[i].color) << i;
    }
}

TEST(AboutText, StringsThatDoNotLoadAreLeftOut)
{
    // Id 9999 loads no string, so its row produces no line and only the dismiss hint remains.
    const SplashLineEntry table[] = {
        {9999, RyRect(0, 0, 10, 10), false, false, 8, 0},
        {IDS_CLICK_TO_DISMISS, RyRect(0, 0, 10, 10), false, false, 8, 0},
        {0, RyRect(), false, false, 0, 0}};
    SplashTextLines lines;
    FormatAboutText(lines, table, kVersion, "", "", "");
    EXPECT_EQ(TextsOf(lines), QStringList{"Click to dismiss"});
}

// The machine-wide registration in a folder of its own; a main window; and
// no splash left over at the end.
class FolvaneSplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mainWindow.resize(300, 200);
        m_mainWindow.show();
        SetAppMainWindow(&m_mainWindow);
    }
    void TearDown() override
    {
        // true closes at once, as at exit, so nothing waits on a close timer.
        CSplashScreen::CloseSplash(true);
        QCoreApplication::sendPostedEvents();
        // A closed splash's deletion is deferred, so deferred deletes must be delivered before the
        // count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Splashes(), 0) << "every splash deletes itself";
        // Cleared only after no splash is left that could refer to the main window.
        SetAppMainWindow(nullptr);
    }

    static int Splashes()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<CFolvaneSplash*>(w) != nullptr;
        return n;
    }

    // The cast gives null when g_liveSplash is null or holds another kind of splash.
    static CFolvaneSplash* Live() { return qobject_cast<CFolvaneSplash*>(g_liveSplash); }

    static QLabel* LinkOf(CFolvaneSplash* s) { return s ? s->m_siteLink : nullptr; }

    static void ClickPicture(CSplashScreen* s)
    {
        // This point is inside the picture and away from the top-right link, so the click lands on
        // the picture itself.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(100, 60));
    }

    ScopedMachineRegistration m_registration;
    // Records opened http and https addresses in m_browser.opened so link clicks can be checked.
    testsupport::UrlRecorder m_browser{"http", "https"};
    QWidget m_mainWindow;
};

} // namespace

TEST_F(FolvaneSplashTest, StartupSplashIsFramedTopmostAndGoesAfterTheDelay)
{
    // false asks for the start-up splash, which is not modal and leaves the main window enabled.
    theApp.ShowSplash(false);
    QPointer<CFolvaneSplash> splash = Live();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->IsModal());
    EXPECT_TRUE(m_mainWindow.isEnabled());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash->objectName(), "Folvane::Splash");

    // 455 x 281 and its frame, centred, with square corners.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash->PictureSize(), QSize(455, 281));
    // The 455x281 picture plus 3 pixels of frame on each side gives 461x287. On a 1920x1080 screen
    // at the origin, that places it at (729, 396).
    EXPECT_EQ(splash->geometry(), QRect(desktop.x() + (desktop.width() - 461) / 2,
                                        desktop.y() + (desktop.height() - 287) / 2, 461, 287));
    // The mask is the whole rectangle, so no corner is cut away.
    EXPECT_EQ(splash->mask(), QRegion(0, 0, 461, 287));

    ASSERT_EQ(splash->Lines().size(), 2u);
    // The user and company lines come from the registration the fixture sets up.
    EXPECT_EQ(splash->Lines()[0].text, "Version 0.0.0.0\n\nAnn Smith\nAcme Ltd")
        << "a test program carries no version block";

    // The link: the maker's host name, top right, 6 pixels in.
    QLabel* link = LinkOf(splash);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(kDefaultSiteLinkAddress));
    // QRect::topRight is one pixel left of the right edge, hence 455 - 6 - 1 for a link that ends
    // 6 pixels from the picture's right side.
    EXPECT_EQ(link->geometry().topRight(), QPoint(455 - 6 - 1, 6));

    const QImage picture = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(testsupport::TestOutputPath("startup-splash.png"));
    // The frame: white in its third ring, then the picture itself.
    EXPECT_EQ(picture.pixelColor(2, 140), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(3 + 440, 3 + 140),
              LoadPngResource(CFolvaneSplash::kPictureId).pixelColor(440, 140));
    EXPECT_NE(picture.pixelColor(0, 140), picture.pixelColor(460, 140))
        << "light on the left, dark on the right";

    // Clicks do nothing until start-up lets the splash go.
    ClickPicture(splash);
    QTest::qWait(50);
    ASSERT_FALSE(splash.isNull());
    CSplashScreen::StartAutoClose();
    // Still there after one second and gone within three more, so the close delay falls between 1
    // and 4 seconds.
    QTest::qWait(1000);
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    EXPECT_EQ(g_liveSplash, nullptr);
}

TEST_F(FolvaneSplashTest, CloseSplashAtExitClosesAStartupSplashAtOnce)
{
    theApp.ShowSplash(false);
    QPointer<CFolvaneSplash> splash = Live();
    ASSERT_FALSE(splash.isNull());
    // The QPointer is null right after the call, with no event processing, so the splash is
    // destroyed synchronously.
    CSplashScreen::CloseSplash(true);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(FolvaneSplashTest, AboutBoxIsModalAndAClickOutsideTheLinkEndsIt)
{
    QPointer<CFolvaneSplash> box;
    bool checked = false;
    // ShowSplash(true) returns only when the modal box ends, so the checks are queued to run
    // inside its event loop.
    QTimer::singleShot(0, [&] {
        box = Live();
        ASSERT_FALSE(box.isNull());
        EXPECT_TRUE(box->IsModal());
        EXPECT_FALSE(m_mainWindow.isEnabled());
        EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_EQ(box->Lines().size(), 3u);
        EXPECT_EQ(box->Lines().back().text, "Click to dismiss");
        box->grab().save(testsupport::TestOutputPath("about-box.png"));

        // The link opens the site and leaves the box up.
        QLabel* link = LinkOf(box);
        ASSERT_NE(link, nullptr);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        // The check runs 50 ms later, once the link's open has gone through. The picture click
        // then ends the box, so ShowSplash(true) can return.
        QTimer::singleShot(50, [&] {
            checked = true;
            EXPECT_EQ(m_browser.opened, QStringList{"https://www.quorbilex.com"});
            ASSERT_FALSE(box.isNull());
            EXPECT_TRUE(box->IsModal()) << "the link does not dismiss the box";
            ClickPicture(box);
        });
    });
    theApp.ShowSplash(true);
    // True only if the inner timers ran before the box ended.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(m_mainWindow.isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 500));
}

TEST_F(FolvaneSplashTest, AboutDuringTheStartupSplashLeavesItItsOwnTimer)
{
    theApp.ShowSplash(false);
    QPointer<CFolvaneSplash> startup = Live();
    ASSERT_FALSE(startup.isNull());
    CSplashScreen::StartAutoClose();
    QPointer<CFolvaneSplash> about;
    bool startupWentFirst = false;
    QTimer::singleShot(0, [&] {
        about = Live();
        EXPECT_NE(about.data(), startup.data());
        // Passes when closing is not allowed or when no timer is running (a negative remaining
        // time).
        EXPECT_FALSE(about->CloseAllowed() && about->CloseTimerRemaining() >= 0)
            << "the About box has no close timer";
        // Two seconds later the start-up splash should have closed on its own timer. The About
        // box, which has no timer, should still be up and modal.
        QTimer::singleShot(2000, [&] {
            startupWentFirst = startup.isNull() && !about.isNull() && about->IsModal();
            if (about)
                ClickPicture(about);
        });
    });
    theApp.ShowSplash(true);
    EXPECT_TRUE(startupWentFirst);
    EXPECT_EQ(g_liveSplash, nullptr) << "the start-up splash took the live pointer with it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }, 500));
}

TEST_F(FolvaneSplashTest, MissingPictureShowsNothingAndLeavesNothing)
{
    // Id 91999 has no picture. Neither mode shows anything, and the modal call returns without
    // disabling the main window.
    ShowFolvaneSplash(false, 91999);
    EXPECT_EQ(g_liveSplash, nullptr);
    EXPECT_EQ(Splashes(), 0);
    ShowFolvaneSplash(true, 91999);
    EXPECT_EQ(Splashes(), 0);
    EXPECT_TRUE(m_mainWindow.isEnabled());
}

TEST_F(FolvaneSplashTest, SiteLinkAddressComesFromTheSettings)
{
    QSettings settings(QSettings::UserScope, "Quorbilex", "Folvane");
    settings.setValue(QStringLiteral("Options/") + kSiteLinkAddressSetting, "example.org/x");
    settings.sync();
    theApp.ShowSplash(false);
    QPointer<CFolvaneSplash> splash = Live();
    ASSERT_FALSE(splash.isNull());
    QLabel* link = LinkOf(splash);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(">example.org/x<"));
    // The signal carries an empty string, so the opened address must come from the setting, not
    // from the argument.
    emit link->linkActivated(QString());
    EXPECT_EQ(m_browser.opened, QStringList{"https://example.org/x"});
    // Removed so later tests see the default address again.
    settings.remove(QStringLiteral("Options/") + kSiteLinkAddressSetting);
}
