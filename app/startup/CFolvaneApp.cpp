// The application object's own part: its construction, the start-up, the
// help menu's commands and the end.
#include "app/startup/CFolvaneApp.h"

#include "app/areas/DisplayBoxGlobals.h"
#include "app/common/AppSettings.h"
#include "app/common/ShellOpen.h"
#include "app/frame/CMainFrame.h"
#include "app/startup/AppDataFolders.h"
#include "app/startup/AppLog.h"
#include "app/startup/CContextMenuManager.h"
#include "app/startup/CQavlinCommandLineInfo.h"
#include "app/startup/CpuIdentification.h"
#include "app/startup/PageSizeSetting.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/PDF/WriteXpdfrcAndInit.h"
#include "General/UI/CSplashScreen.h"
#include "General/UI/PasswordPromptDlg.h"
#include "General/Util/AppFolders.h"
#include "General/Util/PathUtil.h"
#include "General/Util/TextConversions.h"
#include "General/Util/VersionInfo.h"
#include "platform/crash/CrashTrigger.h"
#include "platform/crash/MiniDmpSender.h"

#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr uint32_t kCrashReporterFlags = 0x15;
constexpr uint32_t kTesterClearedFlag = 0x1;
constexpr int kGuardReserveBytes = 0x1400000; // 20 MiB

// Each start-up step below that has nothing to do on this system keeps its
// place in the order as a function of its own.

void InitCommonControls()
{
    // Qt's widgets need no registration of control classes.
}

void InitKitBase()
{
    // The widget kit's application base has no counterpart: Qt's application
    // object is built by main.
}

void StartupGdiplus()
{
    // Drawing needs nothing started: QPainter and QImage are ready.
}

bool InitOle()
{
    // Nothing here is a COM apartment or an OLE object: always succeeds.
    return true;
}

bool LoadRichEditLibrary()
{
    // The rich edit is QTextEdit, part of Qt's widgets: always there.
    return true;
}

void EnableActiveXHosting()
{
    // No ActiveX controls exist here.
}

void DisableTaskbarInteraction()
{
    // The desktop's task bar knows the program by its desktop file only.
}

void SetRegistryKey()
{
    // The settings store fixes the maker's and the program's names itself
    // (Quorbilex, Folvane; section "Options").
}

void InitKeyboardManager()
{
    // Shortcut keys belong to the main frame's actions.
}

void InitTooltipManager()
{
    // Controls carry their own Qt tool tips; the command bar draws its rich
    // tips itself.
}

void SetVisualTheme()
{
    // Qt's style paints the controls.
}

void ShutdownGdiplus()
{
    // Nothing was started for drawing.
}

void TerminateOle()
{
    // No OLE was initialised.
}

// A new overlapped window's size when its creator gives none: three
// quarters of the screen's free area, at least the frame's own minimum.
QSize DefaultFrameSize(const QWidget* frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return frame->minimumSize();
    const QSize available = screen->availableGeometry().size();
    return QSize(available.width() * 3 / 4, available.height() * 3 / 4)
        .expandedTo(frame->minimumSize());
}

QString VersionText(bool product)
{
    VersionInfo info;
    VersionNumber number;
    if (product)
        info.GetProductVersion(number);
    else
        info.GetFileVersion(number);
    return number.ToString(product ? 4 : 2);
}

// The maker's and the product's folders in the user's application data; the
// product's folder, or empty when it cannot be had (start-up then goes on
// without a log file).
QString MakeAppDataFolders()
{
    std::error_code ec;
    const QString appData = GetAppDataFolder(ec);
    if (appData.isEmpty()) {
        std::fprintf(stderr, "No application-data folder (HOME is not set); no log is kept.\n");
        return {};
    }
    // A fresh account may not have it yet; the maker's folder needs it.
    QDir().mkpath(appData);
    try {
        const QString maker = GetMakerAppDataFolder();
        const QString product = GetProductAppDataFolder();
        if (!maker.isEmpty() && MakeFolderInPlace(maker) && MakeFolderInPlace(product))
            return product;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::fprintf(stderr, "The folder %s cannot be made; no log is kept.\n",
                 QFile::encodeName(appData).constData());
    return {};
}

} // namespace

CFolvaneApp::CFolvaneApp()
{
    // 1-2. No application name: the title is string 57344. Nothing owned yet.
    // 3. Restart by the desktop's session manager only.
    m_dwRestartManagerSupportFlags = 0x1;
    // 4. The identity the desktop knows the program by.
    m_appUserModelId = "Quorbilex.Folvane.1." + VersionText(false);
}

// The documents themselves are deleted by Clear All while the main window
// still exists; here only the list's storage goes, then the crash reporter.
CFolvaneApp::~CFolvaneApp() = default;

void CFolvaneApp::SetCrashReporter(std::unique_ptr<MiniDmpSender> reporter)
{
    // The new one takes over the fault handlers before the old one goes.
    std::unique_ptr<MiniDmpSender> previous = std::move(m_crashReporter);
    m_crashReporter = std::move(reporter);
    previous.reset();
}

bool CFolvaneApp::InitInstance()
{
    // 1. The version text.
    const QString version = VersionText(true);

    // 2-5. The crash reporter, and every fatal runtime error routed to it.
    SetCrashReporter(std::make_unique<MiniDmpSender>("Drelmont", "Drelmont", version, QString(),
                                                     kCrashReporterFlags));
    InstallCrashTrigger();
    m_crashReporter->setGuardByteBufferSize(kGuardReserveBytes);
    m_crashReporter->setDefaultUserDescription(AcpToWide(g_cpuIdentification.brand));

    // 6. The maker's and the product's folders.
    const QString productFolder = MakeAppDataFolders();

    // 7-8. The log, with its file in the product's folder.
    const QStringList arguments =
        m_commandLine.isEmpty() ? QCoreApplication::arguments() : m_commandLine;
    StartLog(arguments.value(0), "main thread");
    if (!productFolder.isEmpty()) {
        const QString logFile = CombinePath(productFolder, "qavlin.log");
        AddLogFile(logFile);
        m_crashReporter->setLogFilePath(logFile);
    }

    // 9.
    spdlog::info("Starting {} version {}", LoadResString(IDS_APP_TITLE).toStdString(),
                 version.toStdString());

    // 10-12.
    InitCommonControls();
    InitKitBase();
    StartupGdiplus();

    // 13.
    if (!InitOle() || !LoadRichEditLibrary()) {
        ShowAppMessageBox(LoadResString(IDP_OLE_INIT_FAILED), QMessageBox::Warning);
        return false;
    }

    // 14.
    EnableActiveXHosting();
    DisableTaskbarInteraction();
    SetRegistryKey();
    m_contextMenuManager = std::make_unique<CContextMenuManager>();
    InitKeyboardManager();

    // 15. The thumbnail size from "PageSize".
    SetThumbnailSize(10 * ReadPageSizeSetting());

    // 16.
    LoadPlaceholderText(IDS_LOADING);

    // 17.
    InitTooltipManager();

    // 18. The viewer library; then the engine's password prompt, before any
    // document can be opened.
    WriteXpdfrcAndInit();
    SetPasswordPrompt(&ShowPasswordPromptDlg);

    // 19. Remove, collapse, expand.
    LoadBoxImages(322, 324, 323);

    // 20.
    SetVisualTheme();

    // 21-22. The command line; "tester" marks a test run for the crash
    // reporter.
    {
        CQavlinCommandLineInfo commandLine;
        ParseCommandLine(arguments.mid(1), commandLine);
        spdlog::info("{}", CommandsLogLine(commandLine).toStdString());
        if (commandLine.m_switches.count("tester"))
            m_crashReporter->setFlags(m_crashReporter->getFlags() & ~kTesterClearedFlag);
    }

    // 23. The splash, on top of everything; start-up goes on at once.
    ShowSplash(false);

    // 24. The main frame (it makes itself the main window and the engine's
    // page callback); the context menus are registered as its state loads.
    PreLoadState();
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(CMainFrame::IDR_MAINFRAME)) {
        delete frame;
        CSplashScreen::CloseSplash(true);
        return false;
    }
    frame->resize(DefaultFrameSize(frame));
    frame->show();
    // Above the new window even where nothing keeps a topmost window on top
    // (a desktop without a window manager).
    if (g_liveSplash)
        g_liveSplash->raise();
    CSplashScreen::StartAutoClose();

    return true;
}

void CFolvaneApp::PreLoadState()
{
    if (m_contextMenuManager)
        m_contextMenuManager->AddMenu(LoadResString(IDS_EDIT_MENU), IDR_POPUP_EDIT);
}

int CFolvaneApp::ExitInstance()
{
    CSplashScreen::CloseSplash(true);
    ShutdownGdiplus();
    TerminateOle();
    // Also after a start-up that failed.
    WritePageSizeSetting(g_thumbnailSize);
    return 0;
}

void CFolvaneApp::OnAppAbout()
{
    // Modal: returns once the box has been dismissed.
    ShowSplash(true);
}

namespace {

// The addresses are settings, so a moved page needs no new program; an empty
// one counts as missing. Whether the desktop could open it is not looked at.
void OpenAddressSetting(const char* setting, const char* defaultAddress)
{
    QString address = ReadAppSetting(setting).trimmed();
    if (address.isEmpty())
        address = defaultAddress;
    ShellOpen(address);
}

} // namespace

void CFolvaneApp::OnOnlineHelp()
{
    OpenAddressSetting(kOnlineHelpAddressSetting, kDefaultOnlineHelpAddress);
}

void CFolvaneApp::OnVisitWebsite()
{
    OpenAddressSetting(kWebsiteAddressSetting, kDefaultWebsiteAddress);
}

void CFolvaneApp::OnTryQavlin()
{
    OpenAddressSetting(kQavlinAddressSetting, kDefaultQavlinAddress);
}
