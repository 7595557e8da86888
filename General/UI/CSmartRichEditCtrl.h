#pragma once

#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <vector>

// One link of the control's text: characters [cpMin, cpMax) and its target.
struct RichEditLink
{
    int32_t cpMin = 0;
    int32_t cpMax = 0;
    QString href;
};

// A read-only rich text that shows a small tag markup and acts on its links.
//
//     ctrl.SetMarkupText("Read <b>this</b> or see <a href=\"help://12\">help</a>.");
//
// Tags: <a href="target">...</a> a link, <b>...</b> bold, <i>...</i> italic
// (an opening tag is known by its first letter, in either case; "<>" stays
// as text). The scan stops at the first tag it does not understand; from
// there on the markup is shown as written, as are tags never closed.
//
// A left click on a link first offers the target to the parent: the
// registered message "CSmartRichEdit::RyLinkNotify" is sent with wParam 0 and
// lParam the target as NUL-terminated UTF-16 (const char16_t*, valid during
// the call); a non-zero answer means the parent dealt with it. Otherwise
// "http://" and "mailto:" targets are opened by the desktop, and "help://N"
// posts the command-help message with lParam N to the main window
// (AppMainWindow.h) when N is not 0. Any other target does nothing.
class CSmartRichEditCtrl : public QTextEdit
{
    Q_OBJECT

public:
    // Event-mask bits that SetMarkupText adds once a link is shown.
    static constexpr uint32_t ENM_SELCHANGE = 0x00080000;
    static constexpr uint32_t ENM_LINK = 0x04000000;

    // The registered message through which a click is offered to the parent.
    static int LinkNotifyMessage();
    // The help request posted to the main window (wParam 0, lParam topic).
    static int CommandHelpMessage();

    explicit CSmartRichEditCtrl(QWidget* parent = nullptr);
    ~CSmartRichEditCtrl() override;

    // Replaces the text and the links by the rendering of `markup`.
    void SetMarkupText(const QString& markup);

    uint32_t GetEventMask() const { return m_eventMask; }
    const std::vector<RichEditLink>& Links() const { return m_links; }

    std::vector<RichEditLink> m_links;

signals:
    // The caret or the selection moved (only with ENM_SELCHANGE set).
    void SelChange();

protected:
    // A left-button release on the link text that starts at `runStart`.
    void OnLinkNotify(int runStart);

    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The first character of the first link under `viewportPos`, or -1.
    int LinkRunAt(const QPoint& viewportPos) const;

    uint32_t m_eventMask = 0;
};
