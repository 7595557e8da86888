// The About command on the user's road: the help button's menu in the real
// main frame, the chosen item posted to the frame and routed to the
// application object, which shows the About box modally until a click on it
// dismisses it.
#include "app/common/CommandRouting.h"
#include "app/common/ContextMenu.h"
#include "app/frame/CCommandsWnd.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CMainView.h"
#include "app/startup/CFolvaneApp.h"
#include "app/startup/CFolvaneSplash.h"

#include "res/ResourceIds.h"
#include "res/ResourceImages.h"

#include "tests/app/support/MachineRegistration.h"
#include "tests/support/TestOutput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kAboutCommand = 57664;
constexpr int kFrame = CFolvaneSplash::kFrame;

// What the test saw while the box was up.
struct Sighting
{
    bool seen = false;
    bool commandHadReturned = false;
    bool mainWindowEnabled = true;
    bool topmost = true;
    QString className;
    QRect geometry;
    QStringList texts;
    QImage picture;
};

// The machine-wide registration in a folder of its own and a real main frame
// as the application's main window.
class AboutCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->resize(900, 600);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    }
    void TearDown() override
    {
        CSplashScreen::CloseSplash(true);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_frame.data();
        theApp.SetMainWnd(nullptr);
    }

    // Clicks the help button and chooses About in its menu, as a user does:
    // the item made current, then Return.
    void ChooseAboutFromTheHelpMenu()
    {
        QToolButton* help = m_frame->GetView()->m_commandsWnd->m_helpButton;
        ASSERT_NE(help, nullptr);
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no help menu";
            QAction* about = FindMenuItem(menu, kAboutCommand);
            if (about && about->isEnabled()) {
                menu->setActiveAction(about);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
            }
            menu->close();
        });
        QTest::mouseClick(help, Qt::LeftButton);
        ASSERT_TRUE(chosen) << "About is not an enabled item of the help menu";
    }

    ScopedMachineRegistration m_registration;
    QPointer<CMainFrame> m_frame;
};

} // namespace

TEST_F(AboutCommandTest, HelpMenuShowsTheModalBoxUntilAClickDismissesIt)
{
    ChooseAboutFromTheHelpMenu();

    // The box, looked at while the command runs; then a click on the picture
    // (away from the link) dismisses it.
    Sighting box;
    bool commandReturned = false;
    QPointer<CFolvaneSplash> shown;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* splash = qobject_cast<CFolvaneSplash*>(g_liveSplash);
        if (!splash || !splash->isVisible() || !splash->IsModal())
            return;
        look.stop();
        shown = splash;
        box.seen = true;
        box.commandHadReturned = commandReturned;
        box.mainWindowEnabled = m_frame->isEnabled();
        box.topmost = splash->windowFlags() & Qt::WindowStaysOnTopHint;
        box.className = splash->objectName();
        box.geometry = splash->geometry();
        for (const SplashTextLine& line : splash->Lines())
            box.texts << line.text;
        box.picture = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
        box.picture.save(testsupport::TestOutputPath("about-from-help-menu.png"));
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(100, 60));
    });
    look.start();
    // A box that a click does not dismiss must not hold the test up.
    QTimer::singleShot(5000, [&] {
        if (shown && shown->IsModal()) {
            ADD_FAILURE() << "the click did not dismiss the About box";
            shown->Close(true);
        }
    });

    // The menu choice was posted to the frame; its routing runs it here.
    QCoreApplication::sendPostedEvents(m_frame, CommandEvent::EventType());
    commandReturned = true;
    look.stop();

    ASSERT_TRUE(box.seen) << "About showed no box";
    EXPECT_FALSE(box.commandHadReturned) << "the command returned while the box was up";
    EXPECT_FALSE(box.mainWindowEnabled) << "the main window stays usable under a modal box";
    EXPECT_FALSE(box.topmost);
    EXPECT_EQ(box.className, "Folvane::Splash");
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(box.geometry, QRect(desktop.x() + (desktop.width() - 461) / 2,
                                  desktop.y() + (desktop.height() - 287) / 2, 461, 287));
    // A test program carries no version block: no version, no copyright.
    EXPECT_EQ(box.texts,
              (QStringList{"Version 0.0.0.0\n\nAnn Smith\nAcme Ltd", "", "Click to dismiss"}));

    // The lines are painted over the picture: dark text where the picture
    // has none, in the version block and in "Click to dismiss".
    const QImage plain =
        LoadPngResource(CFolvaneSplash::kPictureId).convertToFormat(QImage::Format_RGB32);
    const auto textPixels = [&](const QRect& lineRect) {
        int n = 0;
        for (int y = lineRect.top(); y <= lineRect.bottom(); ++y)
            for (int x = lineRect.left(); x <= lineRect.right(); ++x) {
                const QColor c = box.picture.pixelColor(x + kFrame, y + kFrame);
                if (c != plain.pixelColor(x, y) && c.lightness() < 128)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(textPixels(QRect(QPoint(24, 132), QPoint(319, 218))), 100) << "no version text";
    EXPECT_GT(textPixels(QRect(QPoint(303, 216), QPoint(439, 279))), 50)
        << "no \"Click to dismiss\"";

    // Dismissed: the main window is usable again and the box goes.
    EXPECT_TRUE(m_frame->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 1000));
    EXPECT_EQ(g_liveSplash, nullptr);
}
