// The main of every test executable.
//
// Before anything reads the environment, each run gets a private HOME,
// private XDG and temporary folders, a fixed locale and Qt's offscreen platform, so no test
// touches the user's real settings or needs a display.
#include "tests/support/DialogDriver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "");

    QTemporaryDir home(QDir::tempPath() + "/folvane-test-home-XXXXXX");
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    QDir(home.path()).mkpath("data");
    QDir(home.path()).mkpath("config");
    QDir(home.path()).mkpath("common");
    QDir(home.path()).mkpath("tmp");
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    // The private folder first (it stands for the machine's common data
    // folder); the system's after it, so that Qt finds the MIME database and
    // file dialogs list files.
    QByteArray systemData = qgetenv("XDG_DATA_DIRS");
    if (systemData.isEmpty())
        systemData = "/usr/local/share:/usr/share";
    setenv("XDG_DATA_DIRS", (root + "/common:" + systemData).constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    unsetenv("WINDIR");
    // Test processes run in parallel: a temporary folder of their own keeps
    // names made from the clock (a merge's work folder) from meeting.
    setenv("TMPDIR", (root + "/tmp").constData(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testsupport::InstallUnexpectedDialogGuard();
    return RUN_ALL_TESTS();
}
