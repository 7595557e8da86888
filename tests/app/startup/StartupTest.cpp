// The start-up and the end of the application object, run in the test
// process with a private HOME (the shared test main sets it up).
#include "app/startup/CFolvaneApp.h"

#include "General/PDF/PDFInstanceManager.h"
#include "General/PDF/PasswordPrompt.h"
#include "General/UI/CSplashScreen.h"
#include "General/UI/CStringDlg.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/frame/CMainFrame.h"
#include "app/startup/CContextMenuManager.h"
#include "app/startup/PageSizeSetting.h"
#include "platform/crash/MiniDmpSender.h"
#include "platform/os/OsSettings.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

namespace {

QString DataHome()
{
    // All folder paths below are built on this variable.
    return QFile::decodeName(qgetenv("XDG_DATA_HOME"));
}

QString MakerFolder()
{
    return DataHome() + "/Quorbilex";
}

QString ProductFolder()
{
    return MakerFolder() + "/Folvane";
}

QString LogFile()
{
    return ProductFolder() + "/qavlin.log";
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT in a void helper ends only the helper if the file cannot be created, not the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The test program carries no version block, so its version is 0.0.0.0.
const QString kStartLine = "Starting Folvane version 0.0.0.0";

// Keeps the text after "] info: " on each line. A line without that marker gives an empty entry.
QStringList LogMessages()
{
    QFile file(LogFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        messages << line.section("] info: ", 1);
    return messages;
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes both a folder and a plain file at the maker path, so each test starts with
        // nothing there.
        QDir(MakerFolder()).removeRecursively();
        QFile::remove(MakerFolder());
    }

    void TearDown() override
    {
        // Exit runs while the main window still exists; the window is deleted after it.
        theApp.ExitInstance();
        delete theApp.GetMainWnd();
        theApp.m_commandLine.clear();
        // The file log goes with the test's folders.
        spdlog::set_default_logger(m_previousLogger);
    }

    bool Start(const QStringList& arguments)
    {
        // The first entry stands in the program's place; only the entries after it show up in the
        // commands line.
        theApp.m_commandLine = QStringList{"/usr/bin/folvane"} + arguments;
        return theApp.InitInstance();
    }

    std::shared_ptr<spdlog::logger> m_previousLogger = spdlog::default_logger();
};

TEST_F(StartupTest, LogsTheStartThenTheCommands)
{
    ASSERT_TRUE(Start({"-tester", "/a=1", "x.pdf"}));
    // Switches are logged in map order, so a comes before tester, and x.pdf is not listed.
    EXPECT_EQ(LogMessages(), (QStringList{kStartLine, "Commands: a;tester;"}));
    // Crash reports go beside the log.
    EXPECT_TRUE(QFileInfo(ProductFolder() + "/crashes").isDir());
    // A file named on the command line is not opened.
    EXPECT_TRUE(theApp.g_docs.empty());
}

TEST_F(StartupTest, EachStartAppendsToTheLog)
{
    ASSERT_TRUE(Start({}));
    theApp.ExitInstance();
    ASSERT_TRUE(Start({"-x"}));
    // Nothing is removed between the two starts, so the second start's lines follow the first's.
    EXPECT_EQ(LogMessages(), (QStringList{kStartLine, "Commands: ", kStartLine, "Commands: x;"}));
}

TEST_F(StartupTest, TesterSwitchClearsTheReportersFirstFlag)
{
    struct Row
    {
        const char* argument;
        uint32_t flags;
    };
    // Only the exact lower-case name clears the lowest bit, turning 0x15 into 0x14. "-Tester"
    // differs in case and keeps 0x15, as the parse is case-sensitive.
    const Row rows[] = {{"-tester", 0x14},
                        {"/tester", 0x14},
                        {"/tester=1", 0x14},
                        {"-Tester", 0x15},
                        {"x.pdf", 0x15}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        ASSERT_TRUE(Start({row.argument}));
        ASSERT_NE(theApp.m_crashReporter, nullptr);
        EXPECT_EQ(theApp.m_crashReporter->getFlags(), row.flags);
        // Each start's new reporter also becomes the active one.
        EXPECT_EQ(MiniDmpSender::Active(), theApp.m_crashReporter.get());
        theApp.ExitInstance();
    }
}

// Something else in the place of a folder is removed and the folder made.
TEST_F(StartupTest, FileInAFoldersPlaceIsReplaced)
{
    struct Row
    {
        const char* name;
        bool makerIsFile;
        bool productIsFile;
    };
    const Row rows[] = {{"nothing there", false, false},
                        {"file as maker's folder", true, false},
                        {"file as product's folder", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(MakerFolder()).removeRecursively();
        QFile::remove(MakerFolder());
        if (row.makerIsFile)
            WriteFile(MakerFolder(), "not a folder");
        if (row.productIsFile) {
            QDir().mkpath(MakerFolder());
            WriteFile(ProductFolder(), "not a folder");
        }
        ASSERT_TRUE(Start({}));
        EXPECT_TRUE(QFileInfo(MakerFolder()).isDir());
        EXPECT_TRUE(QFileInfo(ProductFolder()).isDir());
        // The log starts in the rebuilt folder, and its first message is the start line.
        EXPECT_EQ(LogMessages().value(0), kStartLine);
        theApp.ExitInstance();
    }
}

// A new account may have no application-data folder yet: it is made, and
// the log starts in it.
TEST_F(StartupTest, MissingApplicationDataFolderIsMade)
{
    // Removes the whole data home, not just the maker folder.
    ASSERT_TRUE(QDir(DataHome()).removeRecursively());
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(QFileInfo(ProductFolder()).isDir());
    EXPECT_EQ(LogMessages().value(0), kStartLine);
}

TEST_F(StartupTest, ExistingFoldersAndTheirFilesStay)
{
    QDir().mkpath(ProductFolder());
    WriteFile(ProductFolder() + "/keep.txt", "kept");
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(QFileInfo::exists(ProductFolder() + "/keep.txt"));
}

TEST_F(StartupTest, ThumbnailSizeFromPageSizeAndBackAtExit)
{
    struct Row
    {
        const char* stored; // null: no value
        int thumbnailSize;
        const char* storedAtExit;
    };
    // The thumbnail size is ten times the clamped page size: none gives 10 and 100, "0" gives 8
    // and 80, "999" gives 32 and 320. At exit the size is written back in tenths, so a clamped
    // value replaces the stored text.
    const Row rows[] = {{nullptr, 100, "10"}, {"16", 160, "16"}, {"0", 80, "8"},    {"7", 80, "8"},
                        {"-3", 80, "8"},      {"33", 320, "32"}, {"999", 320, "32"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        {
            OsSettings settings(OsSettings::Scope::User);
            if (row.stored)
                settings.WriteString("Options/PageSize", row.stored);
            else
                settings.Remove("Options/PageSize");
            settings.Sync();
        }
        ASSERT_TRUE(Start({}));
        EXPECT_EQ(g_thumbnailSize, row.thumbnailSize);
        theApp.ExitInstance();
        QString text;
        OsSettings(OsSettings::Scope::User).ReadString("Options/PageSize", text);
        EXPECT_EQ(text, row.storedAtExit);
    }
}

TEST_F(StartupTest, ExitSavesTheSizeTheUserChose)
{
    ASSERT_TRUE(Start({}));
    // 250 is written as 25 at exit and replaces the value read at start.
    SetThumbnailSize(250);
    theApp.ExitInstance();
    QString text;
    OsSettings(OsSettings::Scope::User).ReadString("Options/PageSize", text);
    EXPECT_EQ(text, "25");
}

TEST_F(StartupTest, BoxImagesPlaceholderAndEditMenu)
{
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(g_placeholderText, "Loading...");
    for (const QImage& image : g_boxImages)
        EXPECT_FALSE(image.isNull());

    ASSERT_NE(theApp.m_contextMenuManager, nullptr);
    // Registered as the main frame loaded.
    EXPECT_EQ(theApp.m_contextMenuManager->GetMenuByName("Edit"), 119u);
    const auto menu = theApp.m_contextMenuManager->LoadMenu("Edit");
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (const QAction* action : menu->actions())
        labels << action->text();
    // Labels keep their & accelerators and tab-separated shortcuts as loaded.
    EXPECT_EQ(labels, (QStringList{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"}));
}

TEST_F(StartupTest, MainFrameLastAsMainWindowPageCallbackAndPasswordOwner)
{
    ASSERT_TRUE(Start({}));
    auto* frame = dynamic_cast<CMainFrame*>(theApp.GetMainWnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Folvane");
    // The frame is compared as the engine's page-callback base pointer.
    EXPECT_EQ(GetPDFInstanceManager().GetPageCallback(),
              static_cast<PDFInstanceManager::PDFPageCallback*>(frame));

    // The engine's password questions now reach the real dialog.
    testsupport::DialogDriver driver;
    // The driver answers the dialog as it opens: it types into the password field and presses OK.
    // If a control is missing it rejects instead, so the prompt still returns.
    driver.expect<CStringDlg>([](CStringDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Enter Password for x.pdf");
        auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CStringDlg::IDC_PASSWORD));
        auto* ok = qobject_cast<QPushButton*>(dialog->GetDlgItem(CStringDlg::IDOK));
        if (!edit || !ok) {
            ADD_FAILURE() << "no password field or OK button";
            dialog->reject();
            return;
        }
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText("typed");
        ok->click();
    });
    QString password;
    // Returns true with the typed text once OK is pressed.
    EXPECT_TRUE(RunPasswordPrompt(frame, "Enter Password for x.pdf", password));
    EXPECT_EQ(password, "typed");
    EXPECT_TRUE(driver.allAnswered());
}

// Quitting while the start-up splash still shows closes it at the end.
TEST_F(StartupTest, SplashOnTopFromStartUpUntilTheEnd)
{
    ASSERT_TRUE(Start({}));
    ASSERT_NE(g_liveSplash, nullptr);
    EXPECT_TRUE(g_liveSplash->isVisible());
    EXPECT_TRUE(g_liveSplash->windowFlags() & Qt::WindowStaysOnTopHint);
    // ExitInstance closes the splash and clears g_liveSplash.
    theApp.ExitInstance();
    EXPECT_EQ(g_liveSplash, nullptr);
}

TEST_F(StartupTest, AppUserModelIdFromTheFileVersion)
{
    // The test program has no version block: every part is zero.
    EXPECT_EQ(theApp.GetAppUserModelId(), "Quorbilex.Folvane.1.0.0");
    EXPECT_EQ(theApp.m_dwRestartManagerSupportFlags, 0x1u);
}

} // namespace
