#include "General/UI/CGenericNotifyDlg.h"

#include "General/UI/CSmartRichEditCtrl.h"
#include "General/UI/ControlId.h"
#include "General/UI/DialogUnits.h"
#include "General/UI/NotifyLinkHandler.h"
#include "platform/os/OsWindowMessage.h"

#include <QCheckBox>
#include <QPalette>
#include <QPushButton>

namespace {

// Template 335, in dialog units.
constexpr DialogTemplateItem kOk = {CGenericNotifyDlg::IDOK, 165, 73, 50, 14};
constexpr DialogTemplateItem kCancel = {CGenericNotifyDlg::IDCANCEL, 221, 73, 50, 14};
constexpr DialogTemplateItem kCheckBox = {CGenericNotifyDlg::IDC_DONT_ASK, 7, 77, 140, 10};
constexpr DialogTemplateItem kRichEdit = {CGenericNotifyDlg::IDC_RICHEDIT, 7, 7, 264, 52};
constexpr int kWidth = 278;
constexpr int kHeight = 94;

void Place(QWidget* w, const DialogUnits& du, const DialogTemplateItem& item)
{
    w->setGeometry(du.ToPixels(item));
    SetDlgCtrlID(w, item.id);
}

} // namespace

CGenericNotifyDlg::CGenericNotifyDlg(QWidget* parent, NotifyLinkHandler* linkHandler)
    : QDialog(parent), m_linkHandler(linkHandler)
{
    // A fixed pop-up with caption and system menu.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Dialog"));
    SetDlgCtrlID(this, IDD);
    const DialogUnits du(font());

    // Created in the template's order, which is also the tab order.
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    Place(m_ok, du, kOk);
    m_ok->setDefault(true);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Place(m_cancel, du, kCancel);

    m_checkBox = new QCheckBox(QStringLiteral("Don't ask me again"), this);
    Place(m_checkBox, du, kCheckBox);

    // Transparent and without a border: the text stands on the dialog.
    m_richEdit = new CSmartRichEditCtrl(this);
    Place(m_richEdit, du, kRichEdit);
    m_richEdit->setFrameShape(QFrame::NoFrame);
    m_richEdit->viewport()->setAutoFillBackground(false);
    QPalette palette = m_richEdit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_richEdit->setPalette(palette);

    setFixedSize(du.ToPixels(kWidth, kHeight));

    connect(m_ok, &QPushButton::clicked, this, &CGenericNotifyDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CGenericNotifyDlg::reject);
    connect(m_richEdit, &CSmartRichEditCtrl::SelChange, this,
            &CGenericNotifyDlg::OnRichEditSelChange);
}

CGenericNotifyDlg::~CGenericNotifyDlg() = default;

int CGenericNotifyDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QWidget* CGenericNotifyDlg::GetDlgItem(int id) const
{
    return FindDlgItem(this, id);
}

void CGenericNotifyDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        m_dontAskAgain = m_checkBox->isChecked();
    else
        m_checkBox->setChecked(m_dontAskAgain);
}

bool CGenericNotifyDlg::OnInitDialog()
{
    // 1. The exchange sets the check box.
    DoDataExchange(false);
    // 2. The check box only when asked for.
    m_checkBox->setVisible(m_showCheckBox);
    // 3. Without Cancel, OK takes its place.
    if (!m_showCancel) {
        const QRect cancelRect = m_cancel->geometry();
        m_cancel->hide();
        m_ok->setGeometry(cancelRect);
    }
    // 4. The title, also an empty one.
    setWindowTitle(m_caption);
    // 5. The text.
    m_richEdit->SetMarkupText(m_text);
    m_ok->setFocus(Qt::OtherFocusReason);
    return true;
}

void CGenericNotifyDlg::OnRichEditSelChange()
{
    // A click on the text would leave a caret in it; the dialog keeps the
    // focus instead.
    if (m_richEdit->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

intptr_t CGenericNotifyDlg::OnLinkClicked(intptr_t lParam)
{
    if (!m_linkHandler)
        return 0;
    const QString href = QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam));
    bool closeDialog = false;
    if (!m_linkHandler->OnLink(href, closeDialog))
        return 0;
    if (closeDialog)
        done(QDialog::Accepted);
    return 1;
}

void CGenericNotifyDlg::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}

bool CGenericNotifyDlg::event(QEvent* e)
{
    if (static_cast<int>(e->type()) == CSmartRichEditCtrl::LinkNotifyMessage()) {
        auto* message = static_cast<OsMessageEvent*>(e);
        message->setResult(OnLinkClicked(message->lParam()));
        return true;
    }
    return QDialog::event(e);
}
