// The program's entry: plays the application framework around the one
// application object (theApp, built while the program loaded).
#include "app/startup/CFolvaneApp.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The message loop ends when the main window goes, as the framework's does,
// even while other top-level windows (the splash) are still showing.
class MainWindowWatcher : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == theApp.GetMainWnd()) {
            // Only once the close has gone through: a refused close keeps it.
            QTimer::singleShot(0, [] {
                QWidget* main = theApp.GetMainWnd();
                if (!main || !main->isVisible())
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) ends the
// program as closing its window does, so the end still runs. The handler
// only writes to a socket; the message loop does the rest.
int g_endSignalSockets[2] = {-1, -1};

void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_endSignalSockets[1], &byte, 1);
}

std::unique_ptr<QSocketNotifier> WatchEndSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_endSignalSockets) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(g_endSignalSockets[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_endSignalSockets[0], &byte, 1);
        // Every running loop ends, a modal dialog's as well.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = &OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
    return notifier;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(theApp.GetAppUserModelId());
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindowWatcher watcher;
    app.installEventFilter(&watcher);
    const auto endSignals = WatchEndSignals();

    if (theApp.InitInstance()) {
        if (QWidget* main = theApp.GetMainWnd()) {
            QObject::connect(main, &QObject::destroyed, &app, &QCoreApplication::quit);
            app.exec();
        }
    }
    // The main window goes before the end, as after a failed start-up.
    delete theApp.GetMainWnd();
    return theApp.ExitInstance();
}
