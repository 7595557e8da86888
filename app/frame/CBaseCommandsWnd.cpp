/*
 * Gives each command bar its shared behaviour: it paints a stretched background and a logo, builds
 * white-captioned image buttons, places children with three layout helpers, and opens a help menu.
 * Each button click and each chosen help item goes through OnCommand, which posts the command to
 * the top-level window. Moving over the logo changes the cursor, and a left click on it opens a
 * web address. OnCreate runs in the constructor, so the tip parameters and m_font are ready before
 * a derived bar calls CreateImageButton.
 */
#include "app/frame/CBaseCommandsWnd.h"

#include "app/common/AppSettings.h"
#include "app/common/CommandRouting.h"
#include "app/common/ContextMenu.h"
#include "app/common/ShellOpen.h"
#include "app/frame/CFlatImageButton.h"

#include "General/UI/ControlId.h"

#include "res/StringTable.h"

#include <QAction>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr int kBackgroundHeight = 72;
constexpr int kLogoLeft = 3;
constexpr int kRowSpacing = 3;

// 11 points in pixels of the screen's vertical resolution, rounded as the
// desktop's MulDiv does.
int PointsToPixels(int points, qreal dpi)
{
    // Rounds to the nearest pixel by adding half of 72 before dividing; at 96 dpi, 11 points give
    // (1056 + 36) / 72 = 15.17, truncated to 15.
    return static_cast<int>((points * dpi + 36) / 72);
}

} // namespace

// m_toolTip is a member whose owner is this bar, so the tips live exactly as long as the bar.
CBaseCommandsWnd::CBaseCommandsWnd(QWidget* parent) : QWidget(parent), m_toolTip(this)
{
    OnCreate();
}

CBaseCommandsWnd::~CBaseCommandsWnd() = default;

int CBaseCommandsWnd::OnCreate()
{
    // The bar paints its own background under its children.
    setAutoFillBackground(false);
    setMouseTracking(true);

    CCommandToolTipCtrl::Params params;
    params.balloonTooltip = false;
    params.drawIcon = true;
    params.drawDescription = true;
    params.roundedCorners = true;
    params.boldLabel = true;
    params.drawSeparator = false;
    params.visualManagerTheme = false;
    params.maxDescrWidth = 200;
    m_toolTip.SetParams(params);

    // A bar that is not yet on any screen gets no screen, so 96 dpi is assumed.
    const qreal dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(PointsToPixels(11, dpi));
    m_font.setWeight(QFont::Bold);
    return 0;
}

bool CBaseCommandsWnd::CreateImageButton(QPointer<QToolButton>& button, unsigned textId,
                                         unsigned commandId, unsigned pngId)
{
    // 1. The caption.
    const QString caption = textId != 0 ? LoadResString(textId) : QString();

    // 2. A visible child under the command's id.
    auto* b = new CFlatImageButton(this);
    SetDlgCtrlID(b, static_cast<int>(commandId));
    b->setText(caption);

    // 3. Transparent face, white bold caption.
    b->setAutoFillBackground(false);
    QPalette palette = b->palette();
    // All three colour groups are set, so a disabled or inactive button keeps its white caption on
    // the dark background.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::white);
    }
    b->setPalette(palette);
    b->setFont(m_font);

    // 4. The picture, when it loads.
    PngResourceImage picture;
    // The PNG is loaded at the widget's device pixel ratio so that it stays sharp on high-density
    // screens.
    if (picture.LoadFromResource(pngId, devicePixelRatioF())) {
        b->setIcon(QIcon(QPixmap::fromImage(picture.GetImage())));
        b->setIconSize(picture.GetSize());
    }

    // 5. Sized to its content; 6. flat, without a focus frame.
    b->setFocusPolicy(Qt::NoFocus);
    // The resize comes after the font, caption and icon are set, because sizeHint depends on all
    // of them.
    b->resize(b->sizeHint());
    b->show();
    // A click arrives as code 0, which OnCommand posts to the top-level window.
    connect(b, &QToolButton::clicked, this, [this, commandId] { OnCommand(commandId, 0); });
    button = b;
    // Always true; a picture that fails to load still leaves a working caption-only button.
    return true;
}

RyRect CBaseCommandsWnd::GetLogoRect() const
{
    const QSize logo = m_logo.GetSize();
    if (logo.width() <= 0)
        return RyRect(-1, -1, -1, -1);
    // Centred vertically: in a bar 40 high, a 32x32 logo gets top 4 and the rectangle (3, 4, 35,
    // 36).
    const int top = (height() - logo.height()) / 2;
    return RyRect(kLogoLeft, top, kLogoLeft + logo.width(), top + logo.height());
}

void CBaseCommandsWnd::PlaceLeftToRight(QWidget* wnd, int* x, int rightLimit, int barHeight,
                                        unsigned tipId)
{
    if (!wnd)
        return;
    // With *x = 10, a window 50 wide and rightLimit 55, the right edge 60 exceeds the limit, so
    // the window is hidden and *x stays 10.
    wnd->move(*x, (barHeight - wnd->height()) / 2);
    const int right = *x + wnd->width();
    if (right <= rightLimit) {
        wnd->show();
        *x = right;
        m_toolTip.AddTool(wnd, LoadResString(tipId));
    } else {
        wnd->hide();
        m_toolTip.DelTool(wnd);
    }
}

void CBaseCommandsWnd::PlaceRightToLeft(QWidget* wnd, int slotWidth, int leftLimit, int* x,
                                        int barHeight, unsigned tipId)
{
    if (wnd) {
        // Slot ending at *x = 200, 40 wide, window 30 wide: left = 160 + 5 = 165, and *x becomes
        // 160.
        const int left = *x - slotWidth + (slotWidth - wnd->width()) / 2;
        if (left < leftLimit) {
            wnd->hide();
            m_toolTip.DelTool(wnd);
        } else {
            wnd->move(left, (barHeight - wnd->height()) / 2);
            wnd->show();
            m_toolTip.AddTool(wnd, LoadResString(tipId));
        }
    }
    *x -= slotWidth;
}

void CBaseCommandsWnd::LayoutCentredRow(const std::vector<RowItem>& items, int left, int right,
                                        int centreY)
{
    // total counts one spacing per item, and the fit test adds one more. Widths 40 and 20 between
    // 0 and 100 give total 66; 69 fits, x starts at 50 - 31 = 19, and the items land at 19 and 62.
    int total = 0;
    for (const RowItem& item : items)
        total += item.width + kRowSpacing;
    if (total + kRowSpacing > right - left) {
        for (const RowItem& item : items)
            if (item.wnd)
                item.wnd->hide();
        return;
    }
    int x = (left + right) / 2 - (total - kRowSpacing) / 2;
    for (const RowItem& item : items) {
        if (item.wnd) {
            item.wnd->setGeometry(x, centreY - item.height / 2, item.width, item.height);
            item.wnd->show();
        }
        // An item with a null window still takes up its width, leaving a gap.
        x += item.width + kRowSpacing;
    }
}

void CBaseCommandsWnd::LayoutHelpButton(int cx, int)
{
    // cy is ignored; the button sits flush against the top edge.
    if (m_helpButton)
        m_helpButton->move(cx - m_helpButton->width(), 0);
}

void CBaseCommandsWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnEraseBkgnd(painter);
}

bool CBaseCommandsWnd::OnEraseBkgnd(QPainter& painter)
{
    if (m_background.isNull()) {
        // Without its bitmap the bar still shows the bitmap's gradient, so
        // the white captions stay readable.
        QLinearGradient gradient(0, 0, 0, kBackgroundHeight);
        // Beyond kBackgroundHeight the gradient pads with its bottom colour.
        gradient.setColorAt(0, ColorFromRef(kGradientTop));
        gradient.setColorAt(1, ColorFromRef(kGradientBottom));
        painter.fillRect(rect(), gradient);
    } else {
        // The bitmap's first column, stretched over the whole bar.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only a strip one pixel wide and kBackgroundHeight tall is read, so the bitmap's
        // horizontal detail never shows.
        painter.drawImage(rect(), m_background, QRect(0, 0, 1, kBackgroundHeight));
    }
    if (m_logo.GetSize().width() > 0)
        m_logo.Draw(painter, kLogoLeft, (height() - m_logo.GetSize().height()) / 2);
    return true;
}

void CBaseCommandsWnd::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CBaseCommandsWnd::mousePressEvent(QMouseEvent* event)
{
    // A left click on the logo is consumed; every other press goes to QWidget's handling.
    if (event->button() == Qt::LeftButton && OnLButtonDown(event->position().toPoint())) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CBaseCommandsWnd::OnMouseMove(const QPoint& point)
{
    if (GetLogoRect().PtInRect(point))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

bool CBaseCommandsWnd::OnLButtonDown(const QPoint& point)
{
    if (!GetLogoRect().PtInRect(point))
        return false;
    ShellOpen(
        ReadAppSetting(QString::fromLatin1(kWebSiteSetting), QString::fromLatin1(kDefaultWebSite)));
    return true;
}

void CBaseCommandsWnd::OnHelpButton()
{
    if (!m_helpMenu || !m_helpButton)
        return;
    // Below the button, left-aligned with it; every item asks the routing of
    // the top-level window for its state first, so an item that nobody
    // handles shows disabled.
    const QPoint below = m_helpButton->mapToGlobal(QPoint(0, m_helpButton->height()));
    // When the top-level window is not a CommandTarget, OnCmdMsg is never called and each item's
    // state rests on CCmdUI's defaults.
    auto* target = dynamic_cast<CommandTarget*>(window());
    const unsigned command =
        TrackPopupMenu(m_helpMenu.get(), below, [target](QAction* item, unsigned id) {
            CCmdUI ui;
            ui.id = id;
            if (target)
                target->OnCmdMsg(id, &ui);
            item->setEnabled(ui.handled && ui.enabled);
            if (ui.handled && ui.checked) {
                // An item becomes checkable only when its handler reports it as checked.
                item->setCheckable(true);
                item->setChecked(true);
            }
        });
    // A result of zero means that no item was chosen.
    if (command != 0)
        OnCommand(command, 0);
}

bool CBaseCommandsWnd::OnCommand(unsigned id, int code)
{
    // ID_HELP is handled whatever the notification code.
    if (id == ID_HELP) {
        OnHelpButton();
        return true;
    }
    // Any other code returns false, so the caller can handle it itself.
    if (code != 0)
        return false;
    PostCommand(window(), id);
    return true;
}
