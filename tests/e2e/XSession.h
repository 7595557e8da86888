#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace e2e {

// One top-level X window as xdotool reports it. Without a window manager
// there are no decorations: the geometry is the window's own.
struct XWindow
{
    QString id;
    QString name;
    QRect geometry;
};

// A virtual X server (Xvfb) on a display of its own, and real input events
// and screenshots on it (xdotool, ImageMagick's import).
class XSession
{
public:
    ~XSession();

    // Whether the X server program is installed at all.
    static bool ServerInstalled();
    // Starts the server; false with the reason in `error`.
    bool Start(QString& error);
    const QString& Display() const { return m_display; }
    // The environment of a program that is to run on this display.
    QProcessEnvironment Environment() const;

    // Runs xdotool with `args`; its standard output, or empty on failure.
    QString Xdotool(const QStringList& args, bool* ok = nullptr) const;
    // The visible top-level windows of process `pid`.
    std::vector<XWindow> VisibleWindows(qint64 pid) const;
    // Writes the whole screen to `pngPath`.
    bool Screenshot(const QString& pngPath) const;
    // The screen as an image (for comparing two moments).
    QByteArray ScreenBytes() const;

    void Click(const QPoint& screenPoint) const;
    void Key(const QString& keys) const;
    void Type(const QString& text) const;
    void Focus(const XWindow& window) const;

private:
    std::unique_ptr<QProcess> m_server;
    QString m_display;
};

// Polls `condition` every 100 ms until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace e2e
