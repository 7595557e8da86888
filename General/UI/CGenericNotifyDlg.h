#pragma once

#include <QDialog>
#include <QString>

class CSmartRichEditCtrl;
class NotifyLinkHandler;
class QCheckBox;
class QPushButton;

// A modal message that shows tag markup (see CSmartRichEditCtrl) with OK, an
// optional Cancel and an optional "Don't ask me again" check box.
//
//     CGenericNotifyDlg dlg(parent, &handler);
//     dlg.m_caption = "Folvane";
//     dlg.m_text = "Saved. <a href=\"http://example.org\">More</a>";
//     dlg.m_showCancel = false;
//     if (dlg.DoModal() == CGenericNotifyDlg::IDOK && dlg.m_dontAskAgain) ...
//
// Link clicks go to the handler first; one it does not take is left to the
// control (web, mail and help targets). m_dontAskAgain takes the check box's
// state only when OK ends the dialog.
class CGenericNotifyDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // Template and control ids.
    static constexpr int IDD = 335;
    static constexpr int IDC_DONT_ASK = 1127;
    static constexpr int IDC_RICHEDIT = 1359;

    CGenericNotifyDlg(QWidget* parent, NotifyLinkHandler* linkHandler);
    ~CGenericNotifyDlg() override;

    // IDOK or IDCANCEL.
    virtual int DoModal();

    // OK: takes the check box's state, then ends the dialog.
    void accept() override;

    // The control with the template id `id`, or null.
    QWidget* GetDlgItem(int id) const;

    bool m_showCheckBox = true;
    bool m_showCancel = true;
    QString m_text;
    QString m_caption;
    CSmartRichEditCtrl* m_richEdit = nullptr;
    NotifyLinkHandler* m_linkHandler = nullptr;
    bool m_dontAskAgain = false;

protected:
    virtual void DoDataExchange(bool saveAndValidate);
    virtual bool OnInitDialog();
    void OnRichEditSelChange();
    // The registered link message; lParam is the target (const char16_t*).
    intptr_t OnLinkClicked(intptr_t lParam);

    bool event(QEvent* e) override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_checkBox = nullptr;
};
