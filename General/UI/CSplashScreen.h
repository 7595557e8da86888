#pragma once

#include "General/UI/SplashTextLine.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class QEventLoop;
class QPainter;
class QRegion;

// How the splash window is made; a derived class may change it in
// PreCreateWindow before the window exists.
struct SplashWindowClass
{
    QString name;
    QColor background;
    QIcon icon;
};

// A borderless picture window with lines of text over the picture, used as a
// start-up splash (topmost, closes itself once told) or as a modal box that a
// click dismisses.
//
//     new CSplashScreen;             // becomes the live splash
//     g_liveSplash->Display(png, icon, lines, true);
//     ... the program comes up ...
//     CSplashScreen::StartAutoClose(); // gone 1.5 s later or at a click
//
// The last splash built is the live one (g_liveSplash); CloseSplash and
// StartAutoClose act on it. A splash deletes itself when its window is
// closed; one whose Create failed has no window and stays with its owner.
// User-interface thread only.
class CSplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCloseTimerId = 154;
    static constexpr int kCloseDelayMs = 1500;
    static constexpr int IDCANCEL = 2;

    CSplashScreen();
    ~CSplashScreen() override;

    // Loads PNG `pngId`, makes the window (centred on the desktop, clipped to
    // CreateRegion, topmost when asked) and shows it. The caller's lines are
    // exchanged with the splash's own. False when the picture does not load
    // or the window cannot be made; then the caller keeps its lines.
    bool Create(unsigned pngId, unsigned iconId, SplashTextLines& lines, bool topmost);

    // The one entry point: creates the live splash unless it already has a
    // window (true). A topmost splash is left running; otherwise it runs as a
    // modal box and this returns when it is dismissed. False when there is no
    // live splash or Create failed.
    bool Display(unsigned pngId, unsigned iconId, SplashTextLines& lines, bool topmost);

    // Closes the live splash when it has a window. With wait the window is
    // gone and the object deleted on return (a modal box only ends its loop);
    // otherwise the close is queued.
    static void CloseSplash(bool wait);
    // Lets a click close the live splash and starts its 1.5-second close
    // timer, once; nothing without a live splash with a window. Always true.
    static bool StartAutoClose();

    virtual void ShowModal();
    virtual void Show();
    // The window outline in picture coordinates: a rectangle of the picture's
    // size with corner ellipses of 28 x 28 pixels.
    virtual void CreateRegion(QRegion& region);
    // Ends the modal loop with IDCANCEL while there is one; otherwise closes
    // the window, at once with wait, else queued. Not for the splash's own
    // handlers with wait: the object is deleted before this returns.
    virtual void Close(bool wait);
    // Runs the modal loop with the main window disabled; its result.
    virtual int RunModal();
    // The picture at (0, 0), then the text lines in their order.
    virtual void Draw(QPainter& dc);

    bool HasWindow() const { return m_hasWindow; }
    bool CloseAllowed() const { return m_closeAllowed; }
    bool IsModal() const { return m_modal; }
    // The picture's natural size; empty before Create.
    QSize PictureSize() const;
    const SplashTextLines& Lines() const { return m_lines; }
    // Milliseconds until the close timer fires; -1 while it does not run.
    int CloseTimerRemaining() const
    {
        return m_closeTimer.isActive() ? m_closeTimer.remainingTime() : -1;
    }

    // The pixel height of a point size at `dpi` (rounded as MulDiv does):
    // 10 points at 96 dpi are 13 pixels.
    static int FontPixelSize(int pointSize, int dpi);

protected:
    // May change how the window is made; false stops Create.
    virtual bool PreCreateWindow(SplashWindowClass& windowClass);
    void OnPaint();
    void OnTimer(int timerId);
    void OnLButtonUp();
    // The window is gone: the object deletes itself.
    virtual void PostNcDestroy();

    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    bool m_closeAllowed = false;
    bool m_modal = false;
    QImage m_image;
    SplashTextLines m_lines;

private:
    QTimer m_closeTimer;
    QEventLoop* m_loop = nullptr;
    bool m_hasWindow = false;
};

// The splash built last; none when it has been destroyed.
extern CSplashScreen* g_liveSplash;
