#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Modal prompt for one piece of text: a single line (the default), several
// lines, or a password whose characters are hidden. The window title carries
// the prompt.
//
//     CStringDlg dlg(parent);
//     dlg.m_passwordMode = true;
//     dlg.m_caption = "Enter Password for a.pdf";
//     if (dlg.DoModal() == CStringDlg::IDOK)
//         use(dlg.m_value);
//
// Set the fields after construction and before DoModal; the dialog writes
// only m_value. Unless m_allowEmpty is set, OK refuses blank text and the
// accepted text comes back trimmed.
class CStringDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // Control ids of the dialog's template.
    static constexpr int IDD = 20001;
    static constexpr int IDC_EDIT = 20002;
    static constexpr int IDC_PASSWORD = 20004;

    explicit CStringDlg(QWidget* parent = nullptr);
    ~CStringDlg() override;

    // Runs the dialog; IDOK or IDCANCEL. After IDOK m_value holds the text.
    int DoModal();

    // The control with the template id `id` (the edit in use for 20002 in
    // multi-line mode), or null.
    QWidget* GetDlgItem(int id) const;

    // Shows help topics by context: set once by the program; without a
    // handler F1 does nothing.
    using HelpHandler = std::function<void(unsigned helpId)>;
    static void SetHelpHandler(HelpHandler handler);

    QString m_value;
    QString m_caption;
    bool m_allowEmpty = false;
    bool m_numbersOnly = false;
    int m_maxLength = 255;
    unsigned m_helpId = 0;
    bool m_multiLine = false;
    bool m_passwordMode = false;
    bool m_selectAll = false;
    QPlainTextEdit* m_multiLineEdit = nullptr;

protected:
    virtual void DoDataExchange(bool saveAndValidate, bool& failed);
    virtual bool OnInitDialog();

    // The help topic for a click in context-help mode: m_helpId, or 0 (the
    // default: no topic of its own).
    unsigned OnHelpHitTest() const;
    // F1: shows m_helpId and reports the command handled; false leaves it to
    // the default handling.
    bool OnCommandHelp();
    void OnEditChange(QWidget* edit);

    void accept() override;
    void setVisible(bool visible) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* EditInUse() const;
    QString EditText(QWidget* edit) const;
    void ApplyMaxLength(QWidget* edit);
    void LimitMultiLineText();

    QLineEdit* m_edit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_multiLineAccepted;
    bool m_limiting = false;
};
