#pragma once

#include <QDialog>
#include <QString>

#include <map>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Output Options" dialog: whether the merged file is protected with a
// password, and which actions that password guards. It only collects the
// choice; the save command reads the results after the file dialog.
//
// The results change only when the user confirms with OK:
//   m_ownerPassword  the password when protection was chosen, else empty
//   m_userPassword   the same password when "Viewing" was ticked, else empty
//   m_restrictPrinting ... m_restrictCopying
//                    true when that action is to require the password (only
//                    ever set together with a non-empty m_ownerPassword)
class CPDFOutputOptionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 900;
    // Modal results.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    // Control ids of the template.
    static constexpr int IDC_STATIC = -1;
    static constexpr int IDC_UNPROTECTED = 1800;
    static constexpr int IDC_PROTECT = 1801;
    static constexpr int IDC_PASSWORD = 1802;
    static constexpr int IDC_VIEWING = 1803;
    static constexpr int IDC_PRINTING = 1804;
    static constexpr int IDC_ANNOTATION = 1805;
    static constexpr int IDC_FILLING_FORMS = 1806;
    static constexpr int IDC_COPYING = 1807;

    explicit CPDFOutputOptionDlg(QWidget* parent = nullptr);
    ~CPDFOutputOptionDlg() override;

    // Runs the dialog modally; answers IDOK or IDCANCEL.
    int DoModal();

    // The control with the given template id, or nullptr.
    QWidget* GetDlgItem(int id) const;

    void EnableControls(bool enable);

    // Results.
    QString m_ownerPassword;
    QString m_userPassword;
    bool m_restrictPrinting = false;
    bool m_restrictAnnotation = false;
    bool m_restrictFillingForms = false;
    bool m_restrictCopying = false;

    // Exchanged with the controls.
    QString m_password;
    int m_viewing = 0;
    int m_printing = 0;
    int m_annotation = 0;
    int m_fillingForms = 0;
    int m_protect = 0; // index in the radio group: 0 unprotected, 1 protected
    int m_copying = 0;

protected:
    // saveAndValidate true copies the controls into the fields, false the
    // fields into the controls.
    void DoDataExchange(bool saveAndValidate);
    bool OnInitDialog();

    void OnClickedProtect();
    void OnClickedUnprotected();
    void OnClickedOk();

private:
    void CreateControls();

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QRadioButton* m_unprotectedRadio = nullptr;
    QRadioButton* m_protectRadio = nullptr;
    QButtonGroup* m_protectGroup = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_requireLabel = nullptr;
    QCheckBox* m_viewingCheck = nullptr;
    QCheckBox* m_printingCheck = nullptr;
    QCheckBox* m_annotationCheck = nullptr;
    QCheckBox* m_fillingFormsCheck = nullptr;
    QCheckBox* m_copyingCheck = nullptr;
    std::map<int, QWidget*> m_controls;
};
