#include "General/UI/CSplashScreen.h"

#include "General/UI/AppMainWindow.h"
#include "General/UI/CPictureStatic.h"
#include "General/UI/DialogUnits.h"
#include "res/ResourceImages.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>

CSplashScreen* g_liveSplash = nullptr;

CSplashScreen::CSplashScreen()
{
    g_liveSplash = this;
    m_closeTimer.setInterval(kCloseDelayMs);
    // A coarse timer may fire 5 % early; the delay is a promise to the user.
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setProperty("timerId", kCloseTimerId);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { OnTimer(kCloseTimerId); });
}

CSplashScreen::~CSplashScreen()
{
    g_liveSplash = nullptr;
}

QSize CSplashScreen::PictureSize() const
{
    return m_image.deviceIndependentSize().toSize();
}

int CSplashScreen::FontPixelSize(int pointSize, int dpi)
{
    return MulDiv(pointSize, dpi, 72);
}

bool CSplashScreen::Create(unsigned pngId, unsigned iconId, SplashTextLines& lines, bool topmost)
{
    // 1. The picture, or nothing changes.
    if (!LoadPngResourceImage(m_image, pngId))
        return false;

    // 2. The caller's lines become the splash's own.
    m_lines.swap(lines);

    // 3. The outline, chosen by the class.
    QRegion region;
    CreateRegion(region);

    // 4. Centred on the desktop by the outline's bounding box.
    QScreen* screen = QGuiApplication::primaryScreen();
    const RyRect d = RyRect::FromQRect(screen ? screen->geometry() : QRect());
    const RyRect r = RyRect::FromQRect(region.boundingRect());
    const int left = d.left + (r.left + d.right - r.right - d.left) / 2;
    const int top = d.top + (r.top + d.bottom - r.bottom - d.top) / 2;

    // 5.-6. What the window is made with.
    SplashWindowClass windowClass{QStringLiteral("CSplashScreen"),
                                  palette().color(QPalette::Button), LoadIconResource(iconId)};

    // 7. A borderless top-level window of its own in the task bar.
    if (!PreCreateWindow(windowClass)) {
        m_lines.swap(lines);
        return false;
    }
    setObjectName(windowClass.name);
    setWindowIcon(windowClass.icon);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowClass.background);
    setPalette(pal);
    setAutoFillBackground(true);
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (topmost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // A splash never ends the program by closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString());
    setGeometry(left, top, r.Width(), r.Height());

    // 8. The window keeps to its outline.
    setMask(region);
    m_hasWindow = true;
    show();

    // 9. The class's own showing.
    Show();
    return true;
}

bool CSplashScreen::Display(unsigned pngId, unsigned iconId, SplashTextLines& lines, bool topmost)
{
    CSplashScreen* splash = g_liveSplash;
    if (!splash)
        return false;
    if (splash->HasWindow())
        return true;
    const bool created = splash->Create(pngId, iconId, lines, topmost);
    if (topmost || !created)
        return created;
    splash->ShowModal();
    return true;
}

void CSplashScreen::CloseSplash(bool wait)
{
    if (g_liveSplash && g_liveSplash->HasWindow())
        g_liveSplash->Close(wait);
}

bool CSplashScreen::StartAutoClose()
{
    CSplashScreen* splash = g_liveSplash;
    if (splash && splash->HasWindow() && !splash->m_closeAllowed) {
        splash->m_closeAllowed = true;
        splash->m_closeTimer.start();
    }
    return true;
}

void CSplashScreen::ShowModal()
{
    m_closeAllowed = true;
    RunModal();
}

void CSplashScreen::Show()
{
    show();
    repaint();
}

void CSplashScreen::CreateRegion(QRegion& region)
{
    const QSize size = PictureSize();
    QBitmap outline(size);
    outline.fill(Qt::color0);
    QPainter painter(&outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(QPoint(0, 0), size), 14, 14);
    painter.end();
    region = QRegion(outline);
}

void CSplashScreen::Close(bool wait)
{
    if (m_modal) {
        if (m_loop)
            m_loop->exit(IDCANCEL);
        return;
    }
    if (!wait) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    const bool hadWindow = m_hasWindow;
    close();
    // The window is gone; so is the object, also when no event loop runs
    // any more to carry out a queued deletion.
    if (hadWindow && !m_hasWindow)
        delete this;
}

int CSplashScreen::RunModal()
{
    // 1. The main window waits while the box is up.
    const QPointer<QWidget> mainWindow = GetAppMainWindow();
    const bool disable = mainWindow && mainWindow != this;
    if (disable)
        mainWindow->setEnabled(false);

    // 2.-3. To the front, then the loop that Close ends.
    m_modal = true;
    raise();
    activateWindow();
    QEventLoop loop;
    m_loop = &loop;
    const int result = loop.exec();
    m_loop = nullptr;

    // 4. The main window again.
    if (disable && mainWindow)
        mainWindow->setEnabled(true);

    // 5. The box itself goes once the loop has ended.
    m_modal = false;
    Close(false);
    return result;
}

void CSplashScreen::Draw(QPainter& dc)
{
    // 1. The picture at its own size.
    dc.drawImage(QRectF(QPointF(0, 0), m_image.deviceIndependentSize()), m_image);

    // 2.-5. The lines in Arial, each cut at its rectangle.
    const int dpi = dc.device() ? dc.device()->logicalDpiY() : 96;
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    for (const SplashTextLine& line : m_lines) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, FontPixelSize(line.pointSize, dpi)));
        font.setWeight(line.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(line.italic);
        dc.setFont(font);
        dc.setPen(ColorFromRef(line.color));
        const QRect rect = line.rect.ToQRect();
        dc.setClipRect(rect);
        // Cut by the clip, so a line only partly inside still shows its top.
        dc.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);
    }
    dc.restore();
}

bool CSplashScreen::PreCreateWindow(SplashWindowClass&)
{
    return true;
}

void CSplashScreen::OnPaint()
{
    QPainter painter(this);
    Draw(painter);
}

void CSplashScreen::OnTimer(int timerId)
{
    if (timerId != kCloseTimerId)
        return;
    m_closeTimer.stop();
    Close(false);
}

void CSplashScreen::OnLButtonUp()
{
    if (m_closeAllowed)
        Close(false);
}

void CSplashScreen::PostNcDestroy()
{
    deleteLater();
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CSplashScreen::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp();
    else
        QWidget::mouseReleaseEvent(e);
}

void CSplashScreen::closeEvent(QCloseEvent* e)
{
    // A modal box is never torn down under its own loop: the loop ends
    // first and closes the window afterwards.
    if (m_modal) {
        e->ignore();
        Close(false);
        return;
    }
    e->accept();
    if (!m_hasWindow)
        return;
    // The timer goes with the window.
    m_closeTimer.stop();
    m_hasWindow = false;
    hide();
    PostNcDestroy();
}
