// The real program on a virtual X server, driven as a person would with real
// input events: the splash comes and goes, About is opened from the help
// menu and dismissed with a click, two documents are added through the file
// dialog, one page is unticked and one document's range typed, and the merge
// is saved with a password set in the output options. A screenshot of every
// step goes to the test's output folder.
#include "tests/e2e/XSession.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Layout of the main window's client area, in pixels, for the default
// thumbnail size T = 100: the command bar is 72 high; the input area below
// it starts its content 3 pixels in; a collapsed document header is T + 39
// wide with 6 between headers; its range field spans (6, 25) to (T + 9, 43)
// and its expand button sits in its bottom-right corner (T + 39, T + 63).
// Once expanded the header is 6 wider and the page boxes, T + 14 wide and 6
// apart, follow it in its row 24 lower; a page's check box stands at the
// left of its thumbnail, 31 in from the box's left edge for a page half as
// wide as high.
constexpr int T = 100;
constexpr int kCommandBarHeight = 72;
constexpr int kContentInset = 3;
constexpr int kHeaderWidth = T + 39;
constexpr int kHeaderHeight = T + 63;
constexpr int kGap = 6;
constexpr int kPageBoxWidth = T + 14;
// The client window's sunken edge, the help button in the command bar's
// top-right corner (a 16 x 16 picture with 4 pixels round it) and the About
// box (its 455 x 281 picture in a 3-pixel frame).
constexpr int kClientEdge = 2;
constexpr int kHelpButtonSize = 24;
constexpr QSize kAboutBoxSize(461, 287);

const QString kPassword = "open-sesame";

// The screenshots of this test, in a folder of their own.
QString MakeOutputDir()
{
    const QString dir = testsupport::TestOutputDir() + "/MergeEndToEnd";
    QDir().mkpath(dir);
    return dir;
}

class MergeEndToEnd : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    // Saves a screenshot under a numbered step name.
    void Shot(const QString& step)
    {
        const QString name = QString("%1-%2.png").arg(++m_step, 2, 10, QChar('0')).arg(step);
        EXPECT_TRUE(m_x.Screenshot(m_outputDir + "/" + name)) << name.toStdString();
    }

    std::vector<e2e::XWindow> Windows() const { return m_x.VisibleWindows(m_program.processId()); }

    // The first visible window that `match` accepts.
    bool FindWindow(const std::function<bool(const e2e::XWindow&)>& match,
                    e2e::XWindow& found) const
    {
        for (const e2e::XWindow& w : Windows()) {
            if (match(w)) {
                found = w;
                return true;
            }
        }
        return false;
    }

    bool FindWindow(const QString& name, e2e::XWindow& found) const
    {
        return FindWindow([&](const e2e::XWindow& w) { return w.name == name; }, found);
    }

    bool WaitForWindow(const std::function<bool(const e2e::XWindow&)>& match, e2e::XWindow& found,
                       std::chrono::milliseconds timeout = 10s)
    {
        return e2e::WaitUntil([&] { return FindWindow(match, found); }, timeout);
    }

    bool WaitForWindow(const QString& name, e2e::XWindow& found,
                       std::chrono::milliseconds timeout = 10s)
    {
        return WaitForWindow([&](const e2e::XWindow& w) { return w.name == name; }, found, timeout);
    }

    // A window other than the main window: the dialog just opened.
    bool WaitForDialog(e2e::XWindow& found)
    {
        return WaitForWindow([&](const e2e::XWindow& w) { return w.id != m_main.id; }, found);
    }

    bool WaitForWindowGone(const QString& name, std::chrono::milliseconds timeout = 10s)
    {
        e2e::XWindow ignored;
        return e2e::WaitUntil([&] { return !FindWindow(name, ignored); }, timeout);
    }

    // Windows without a title are told apart by their id.
    bool WaitForWindowGone(const e2e::XWindow& window, std::chrono::milliseconds timeout = 10s)
    {
        return e2e::WaitUntil(
            [&] {
                const auto all = Windows();
                return std::none_of(all.begin(), all.end(),
                                    [&](const e2e::XWindow& w) { return w.id == window.id; });
            },
            timeout);
    }

    // Waits until the screen stops changing (thumbnails rendered, repaints
    // done): two screenshots a moment apart are the same.
    void WaitForQuietScreen()
    {
        QByteArray previous = m_x.ScreenBytes();
        e2e::WaitUntil(
            [&] {
                const QByteArray now = m_x.ScreenBytes();
                const bool same = now == previous;
                previous = now;
                return same;
            },
            10s);
    }

    // A point of the input area's content, in screen coordinates.
    QPoint InInputArea(int x, int y) const
    {
        return m_main.geometry.topLeft() + m_clientOffset +
               QPoint(x, kCommandBarHeight + kContentInset + y);
    }

    e2e::XSession m_x;
    QProcess m_program;
    e2e::XWindow m_main;
    QPoint m_clientOffset;
    QString m_outputDir = MakeOutputDir();
    int m_step = 0;
};

TEST_F(MergeEndToEnd, SplashAddPagesSaveWithPassword)
{
    if (!e2e::XSession::ServerInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    QString error;
    ASSERT_TRUE(m_x.Start(error)) << error.toStdString();
    for (const QString& old : QDir(m_outputDir).entryList({"*.png"}))
        QFile::remove(m_outputDir + "/" + old);

    testsupport::TempDir dir;
    testsupport::PdfFixture alpha;
    alpha.letter = 'A';
    alpha.pages = 3;
    testsupport::PdfFixture beta;
    beta.letter = 'B';
    beta.pages = 2;
    const QString alphaPath = testsupport::WritePdf(dir.file("alpha.pdf"), alpha);
    const QString betaPath = testsupport::WritePdf(dir.file("beta.pdf"), beta);
    const QString outputPath = dir.file("merged.pdf");

    // 1. The program starts with its splash on top.
    m_program.setProcessEnvironment(m_x.Environment());
    m_program.setProgram(FOLVANE_EXE);
    // The file dialogs open where the documents are.
    m_program.setWorkingDirectory(dir.path());
    m_program.start();
    ASSERT_TRUE(m_program.waitForStarted(10000));

    e2e::XWindow splash;
    ASSERT_TRUE(
        WaitForWindow([](const e2e::XWindow& w) { return w.geometry.width() < 600; }, splash, 20s))
        << "no splash appeared";
    Shot("splash");

    // 2. The main window shows, and the splash goes 1.5 s later.
    ASSERT_TRUE(
        WaitForWindow([](const e2e::XWindow& w) { return w.geometry.width() >= 600; }, m_main, 20s))
        << "no main window appeared";
    Shot("main-window-under-splash");
    ASSERT_TRUE(WaitForWindowGone(splash)) << "the splash did not go";
    WaitForQuietScreen();
    Shot("main-window");

    // 3. About from the help menu: a modal box that a click dismisses. The
    // help button is the bar's top-right corner inside the client edge.
    const QPoint helpButton(m_main.geometry.right() - kClientEdge - kHelpButtonSize / 2,
                            m_main.geometry.top() + kClientEdge + kHelpButtonSize / 2);
    m_x.Click(helpButton);
    e2e::XWindow helpMenu;
    ASSERT_TRUE(WaitForDialog(helpMenu)) << "no help menu";
    WaitForQuietScreen();
    Shot("help-menu");
    // About is the menu's last item.
    m_x.Click(QPoint(helpMenu.geometry.left() + 40, helpMenu.geometry.bottom() - 12));
    e2e::XWindow about;
    ASSERT_TRUE(WaitForWindow(
        [](const e2e::XWindow& w) { return w.geometry.size() == kAboutBoxSize; }, about))
        << "no About box";
    WaitForQuietScreen();
    Shot("about");
    // A click on the picture, away from the link at its top right.
    m_x.Click(about.geometry.topLeft() + QPoint(100, 60));
    ASSERT_TRUE(WaitForWindowGone(about)) << "the About box did not go";
    WaitForQuietScreen();
    Shot("about-dismissed");
    // The main window takes input again: the next step's Ctrl+O is its key.

    // 4. Add File (Ctrl+O) through the file dialog, both documents at once.
    m_x.Focus(m_main);
    m_x.Key("ctrl+o");
    e2e::XWindow openDialog;
    ASSERT_TRUE(WaitForDialog(openDialog)) << "no file dialog";
    WaitForQuietScreen();
    m_x.Type("\"" + alphaPath + "\" \"" + betaPath + "\"");
    Shot("open-dialog");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForWindowGone(openDialog.name));
    WaitForQuietScreen();
    Shot("two-documents");

    // 5. Beta's range: page 2 only.
    const int betaLeft = kContentInset + kHeaderWidth + kGap - kContentInset;
    m_x.Click(InInputArea(betaLeft + 6 + T / 2, 34));
    m_x.Key("ctrl+a");
    m_x.Type("2");
    m_x.Key("Tab");
    WaitForQuietScreen();
    Shot("range-typed");

    // 6. Alpha expanded, its page 2 unticked.
    m_x.Click(InInputArea(kHeaderWidth - 8, kHeaderHeight - 8));
    WaitForQuietScreen();
    Shot("alpha-expanded");
    const int page2Left = (kHeaderWidth + kGap) + kGap + (kPageBoxWidth + kGap);
    m_x.Click(InInputArea(page2Left + 31 + 6, 24 + 10));
    WaitForQuietScreen();
    Shot("page-unticked");

    // 7. Save Merged (Ctrl+S): the name, then Options... for the password.
    m_x.Focus(m_main);
    m_x.Key("ctrl+s");
    e2e::XWindow saveDialog;
    ASSERT_TRUE(WaitForDialog(saveDialog)) << "no save dialog";
    WaitForQuietScreen();
    m_x.Type(outputPath);
    Shot("save-dialog");
    // "Options..." stands in the dialog's bottom-right corner.
    m_x.Click(saveDialog.geometry.bottomRight() - QPoint(45, 22));
    e2e::XWindow options;
    ASSERT_TRUE(WaitForWindow("Output Options", options)) << "no options dialog";
    WaitForQuietScreen();
    // Dialog units to pixels from the template's size, 138 x 178.
    const auto at = [&](double dx, double dy) {
        return options.geometry.topLeft() + QPoint(int(dx * options.geometry.width() / 138.0),
                                                   int(dy * options.geometry.height() / 178.0));
    };
    m_x.Click(at(12, 26)); // "Protect with password:"
    m_x.Click(at(57, 43)); // the password field
    m_x.Type(kPassword);
    m_x.Click(at(22, 73)); // "Viewing": the password also opens the file
    WaitForQuietScreen();
    Shot("output-options");
    m_x.Click(at(52, 153)); // OK
    ASSERT_TRUE(WaitForWindowGone("Output Options"));
    m_x.Key("alt+n");
    m_x.Key("Return");

    // 8. The completion dialog, answered with Done (Escape).
    e2e::XWindow done;
    ASSERT_TRUE(WaitForWindow("Save Merge Complete", done, 30s)) << "no completion dialog";
    WaitForQuietScreen();
    Shot("merge-complete");
    m_x.Key("Escape");
    ASSERT_TRUE(WaitForWindowGone("Save Merge Complete"));
    WaitForQuietScreen();
    Shot("after-merge");

    // 9. The end of the session ends the program as closing it does: the
    // thumbnail size is saved.
    ::kill(static_cast<pid_t>(m_program.processId()), SIGTERM);
    EXPECT_TRUE(m_program.waitForFinished(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    // Also in the sanitized build, where a leak found at exit makes it 1.
    EXPECT_EQ(m_program.exitCode(), 0)
        << m_program.readAllStandardError().right(4000).toStdString();
    QSettings settings(QSettings::UserScope, "Quorbilex", "Folvane");
    EXPECT_EQ(settings.value("Options/PageSize").toString(), "10");

    // The output: exactly the chosen pages in order, and only with the
    // password.
    EXPECT_FALSE(testsupport::ReadPdf(outputPath).opened);
    const testsupport::PdfInfo info = testsupport::ReadPdf(outputPath, kPassword);
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_TRUE(info.encrypted);
    EXPECT_EQ(testsupport::PageMarks(outputPath, kPassword),
              (std::vector<std::string>{"A1", "A3", "B2"}));
    std::string qpdfOutput;
    EXPECT_FALSE(testsupport::QpdfCheck(FOLVANE_QPDF_EXE, outputPath, {}, &qpdfOutput));
    EXPECT_TRUE(testsupport::QpdfCheck(FOLVANE_QPDF_EXE, outputPath, kPassword, &qpdfOutput))
        << qpdfOutput;
}

} // namespace
