// The program's entry: plays the application framework around the one
// application object (theApp, built while the program loaded).
#include "app/startup/CFolvaneApp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(theApp.GetAppUserModelId());
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindowWatcher watcher;
    app.installEventFilter(&watcher);

    if (theApp.InitInstance()) {
        if (QWidget* main = theApp.GetMainWnd())
            QObject::connect(main, &QObject::destroyed, &app, &QCoreApplication::quit);
        if (theApp.GetMainWnd())
            app.exec();
    } else {
        // A failed start-up destroys the main window if there is one.
        delete theApp.GetMainWnd();
    }
    return theApp.ExitInstance();
}
