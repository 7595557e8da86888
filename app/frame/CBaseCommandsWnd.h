#pragma once

#include "app/frame/CCommandToolTipCtrl.h"

#include "General/UI/PngResourceImage.h"
#include "General/Util/RyRect.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;

// One window of a centred row, with the size it is laid out at.
struct RowItem
{
    QWidget* wnd = nullptr;
    int width = 0;
    int height = 0;
};

// What every command bar shares: a strip that paints a stretched
// background bitmap and a logo (a link to the maker's web site), makes big
// image buttons with white bold captions, shows rich tips for them, opens a
// help menu from its help button and places its children with a few helpers.
// A button's command is posted to the top-level window, which routes it; the
// bar itself handles none. Nothing here knows about documents.
//
// The derived bar loads m_background, m_logo and the tip's picture, creates
// the buttons with CreateImageButton and loads m_helpMenu.
class CBaseCommandsWnd : public QWidget
{
    Q_OBJECT

public:
    enum : unsigned
    {
        ID_HELP = 57670,
    };
    // The web address of the logo: this setting ("Options"), else the
    // maker's home page.
    static constexpr const char* kWebSiteSetting = "WebSite";
    static constexpr const char* kDefaultWebSite = "http://www.quorbilex.com/";

    // The background bitmap's gradient, top to bottom.
    static constexpr COLORREF kGradientTop = RyRGB(74, 76, 82);
    static constexpr COLORREF kGradientBottom = RyRGB(12, 12, 12);

    explicit CBaseCommandsWnd(QWidget* parent = nullptr);
    ~CBaseCommandsWnd() override;

    // Makes `button` a visible child with id commandId: caption string textId
    // (none for 0), white bold text on a transparent face, PNG pngId as its
    // picture (a caption-only button when it does not load), flat, no focus
    // frame, sized to its content. Its click becomes command commandId.
    bool CreateImageButton(QPointer<QToolButton>& button, unsigned textId, unsigned commandId,
                           unsigned pngId);

    // The logo's rectangle in client coordinates; (-1, -1, -1, -1), which
    // holds no point, without a logo.
    RyRect GetLogoRect() const;

    // Moves `wnd` (keeping its size) to left *x, vertically centred in
    // barHeight. When its right edge is then at most rightLimit it is shown
    // with tip tipId and *x becomes its right edge; otherwise it is hidden
    // without a tip and *x stays. Nothing for a null window.
    void PlaceLeftToRight(QWidget* wnd, int* x, int rightLimit, int barHeight, unsigned tipId);
    // Centres `wnd` in the slot of slotWidth pixels ending at *x; hidden
    // without a tip when its left edge would fall left of leftLimit, else
    // shown there, vertically centred, with tip tipId. *x always decreases
    // by slotWidth, also for a null window.
    void PlaceRightToLeft(QWidget* wnd, int slotWidth, int leftLimit, int* x, int barHeight,
                          unsigned tipId);
    // Lays the items out left to right, 3 pixels apart, centred between left
    // and right and on centreY; hides them all when the row plus 3 pixels
    // does not fit.
    void LayoutCentredRow(const std::vector<RowItem>& items, int left, int right, int centreY);
    // The help button to the top-right corner.
    void LayoutHelpButton(int cx, int cy);

    // ID_HELP: shows the help menu's first popup below the help button,
    // left-aligned with it; the chosen command goes the way of a button's.
    void OnHelpButton();
    // A click (code 0) of a control other than the help button is posted to
    // the top-level window; true when handled.
    virtual bool OnCommand(unsigned id, int code);

    QFont m_font;
    QImage m_background;
    PngResourceImage m_logo;
    QPointer<QToolButton> m_helpButton;
    std::unique_ptr<QMenu> m_helpMenu;
    CCommandToolTipCtrl m_toolTip;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    int OnCreate();
    bool OnEraseBkgnd(QPainter& painter);
    void OnMouseMove(const QPoint& point);
    bool OnLButtonDown(const QPoint& point);
};
