/*
 * Runs a virtual X server as a child process and drives it through short-lived command-line tools.
 * Start launches Xvfb and learns its display number, and Environment points any child at that
 * display. Each query, input event or screenshot then runs xdotool or import against it. Start
 * must succeed first, because m_display stays empty until then. WaitUntil supplies the polling the
 * test steps need, and the destructor stops the server.
 */
#include "tests/e2e/XSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace e2e {

namespace {

// Each tool run waits at most 15 s, so a hung tool yields failure or partial output instead of
// blocking the test.
constexpr int kCommandTimeoutMs = 15000;

// Empty when the tool is not on PATH; ServerInstalled relies on that.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition is checked before the deadline, so even a zero timeout evaluates it once.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(100);
    }
}

XSession::~XSession()
{
    // Null when Start was never called. A server that ignores the terminate request is killed
    // after 5 s.
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
        m_server->waitForFinished(2000);
    }
}

bool XSession::ServerInstalled()
{
    return !Tool("Xvfb").isEmpty();
}

bool XSession::Start(QString& error)
{
    m_server = std::make_unique<QProcess>();
    m_server->setProgram(Tool("Xvfb"));
    // The server picks a free display and writes its number to stdout.
    m_server->setArguments(
        {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    m_server->start();
    if (!m_server->waitForStarted(5000)) {
        error = "Xvfb did not start: " + m_server->errorString();
        return false;
    }
    QByteArray number;
    // Ends on the first newline or when the server exits; the 50 ms reads keep the loop from
    // blocking past its checks.
    const bool told = WaitUntil(
        [&] {
            m_server->waitForReadyRead(50);
            number += m_server->readAllStandardOutput();
            return number.contains('\n') || m_server->state() != QProcess::Running;
        },
        std::chrono::seconds(15));
    // A server that exits without printing a full line also counts as failure.
    if (!told || !number.contains('\n')) {
        error = "Xvfb gave no display number: " +
                QString::fromLocal8Bit(m_server->readAllStandardError());
        return false;
    }
    // For example, output "99\n" becomes ":99".
    m_display = ":" + QString::fromLatin1(number.trimmed());
    return true;
}

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Without these, a Qt child could choose the host's Wayland session or authority file instead
    // of this server.
    env.remove("WAYLAND_DISPLAY");
    env.remove("XAUTHORITY");
    return env;
}

QString XSession::Xdotool(const QStringList& args, bool* ok) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Tool("xdotool"), args);
    const bool finished = process.waitForFinished(kCommandTimeoutMs);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::vector<XWindow> XSession::VisibleWindows(qint64 pid) const
{
    std::vector<XWindow> windows;
    const QStringList ids = Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        XWindow window;
        window.id = id.trimmed();
        window.name = Xdotool({"getwindowname", window.id}).trimmed();
        // --shell prints X=, Y=, WIDTH=, HEIGHT= lines.
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line :
             Xdotool({"getwindowgeometry", "--shell", window.id}).split('\n')) {
            // For example, "WIDTH=640" gives key WIDTH and value 640; other keys are ignored.
            const QString key = line.section('=', 0, 0);
            const int value = line.section('=', 1).toInt();
            if (key == "X")
                x = value;
            else if (key == "Y")
                y = value;
            else if (key == "WIDTH")
                w = value;
            else if (key == "HEIGHT")
                h = value;
        }
        // A missing key leaves 0, which the size check below drops.
        window.geometry = QRect(x, y, w, h);
        // Qt keeps a few tiny helper windows mapped; they are not the user's.
        if (w > 10 && h > 10)
            windows.push_back(window);
    }
    return windows;
}

bool XSession::Screenshot(const QString& pngPath) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Tool("import"), {"-display", m_display, "-window", "root", pngPath});
    return process.waitForFinished(kCommandTimeoutMs) && process.exitCode() == 0 &&
           QFile::exists(pngPath);
}

QByteArray XSession::ScreenBytes() const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    // Raw pixels with no header, so two results are equal only if the screens match; a failed run
    // returns an empty array.
    process.start(Tool("import"), {"-display", m_display, "-window", "root", "rgb:-"});
    process.waitForFinished(kCommandTimeoutMs);
    return process.readAllStandardOutput();
}

void XSession::Click(const QPoint& p) const
{
    // --sync waits until the pointer has arrived, so the click lands at p.
    Xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    Xdotool({"click", "1"});
}

void XSession::Key(const QString& keys) const
{
    // Delays between keystrokes give the program time to handle each one.
    Xdotool({"key", "--delay", "60", keys});
}

void XSession::Type(const QString& text) const
{
    Xdotool({"type", "--delay", "30", text});
}

void XSession::Focus(const XWindow& window) const
{
    // No window manager: the input focus is given to the window directly.
    Xdotool({"windowfocus", "--sync", window.id});
}

} // namespace e2e
