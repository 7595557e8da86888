/*
 * Builds and runs the output options dialog. CreateControls makes the widgets, places them from a
 * dialog-unit template and connects their clicks. Every DoModal first loads the exchanged fields
 * into the controls and only then runs exec. OK reads the controls back, checks the password
 * against the ticked actions, and derives the owner and user passwords and the restriction flags;
 * Cancel leaves those results as they were. One map from template id to widget serves layout,
 * enabling and GetDlgItem alike.
 */
#include "app/save/CPDFOutputOptionDlg.h"

#include "General/UI/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
// In tab order. On screen the check boxes read, from the top: Viewing,
// Copying, Printing, Annotation, Filling Forms.
constexpr DialogTemplateItem kTemplate[] = {
    {CPDFOutputOptionDlg::IDOK, 27, 146, 50, 14},
    {CPDFOutputOptionDlg::IDCANCEL, 83, 146, 50, 14},
    {CPDFOutputOptionDlg::IDC_UNPROTECTED, 6, 3, 132, 17},
    {CPDFOutputOptionDlg::IDC_PROTECT, 6, 18, 132, 17},
    {CPDFOutputOptionDlg::IDC_PASSWORD, 15, 37, 84, 13},
    {CPDFOutputOptionDlg::IDC_STATIC, 16, 55, 103, 9},
    {CPDFOutputOptionDlg::IDC_VIEWING, 15, 66, 84, 14},
    {CPDFOutputOptionDlg::IDC_PRINTING, 15, 94, 84, 14},
    {CPDFOutputOptionDlg::IDC_ANNOTATION, 15, 108, 84, 14},
    {CPDFOutputOptionDlg::IDC_FILLING_FORMS, 15, 123, 84, 14},
    {CPDFOutputOptionDlg::IDC_COPYING, 15, 80, 84, 14},
};
// The dialog's size in dialog units, converted with the same font-based units as the template
// items.
constexpr int kDialogWidth = 138;
constexpr int kDialogHeight = 178;

// Gives the 0/1 int form that the exchanged check box fields hold.
int CheckOf(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}
} // namespace

CPDFOutputOptionDlg::CPDFOutputOptionDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Output Options"));
    // A modal frame with caption and system menu: no resizing, no help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    CreateControls();
}

CPDFOutputOptionDlg::~CPDFOutputOptionDlg() = default;

void CPDFOutputOptionDlg::CreateControls()
{
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setAutoDefault(false);
    m_unprotectedRadio = new QRadioButton(QStringLiteral("Unprotected"), this);
    m_protectRadio = new QRadioButton(QStringLiteral("Protect with password:"), this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_requireLabel = new QLabel(QStringLiteral("Require this password for:"), this);
    m_viewingCheck = new QCheckBox(QStringLiteral("Viewing"), this);
    m_printingCheck = new QCheckBox(QStringLiteral("Printing"), this);
    m_annotationCheck = new QCheckBox(QStringLiteral("Annotation"), this);
    m_fillingFormsCheck = new QCheckBox(QStringLiteral("Filling Forms"), this);
    m_copyingCheck = new QCheckBox(QStringLiteral("Copying"), this);

    // The radio group: its exchange value is the index of the checked button.
    m_protectGroup = new QButtonGroup(this);
    m_protectGroup->setExclusive(true);
    m_protectGroup->addButton(m_unprotectedRadio, 0);
    m_protectGroup->addButton(m_protectRadio, 1);

    // Every id in kTemplate and in EnableControls' list must be here, since both look up with
    // at(), which throws std::out_of_range for a missing id.
    m_controls = {
        {IDOK, m_okButton},
        {IDCANCEL, m_cancelButton},
        {IDC_UNPROTECTED, m_unprotectedRadio},
        {IDC_PROTECT, m_protectRadio},
        {IDC_PASSWORD, m_passwordEdit},
        {IDC_STATIC, m_requireLabel},
        {IDC_VIEWING, m_viewingCheck},
        {IDC_PRINTING, m_printingCheck},
        {IDC_ANNOTATION, m_annotationCheck},
        {IDC_FILLING_FORMS, m_fillingFormsCheck},
        {IDC_COPYING, m_copyingCheck},
    };

    const DialogUnits units(font());
    QWidget* previous = nullptr;
    // Tab order follows the template's order, not the screen: Copying comes after Filling Forms
    // though it sits above Printing. The static label is kept out of the chain and never takes
    // focus.
    for (const DialogTemplateItem& item : kTemplate) {
        QWidget* control = m_controls.at(item.id);
        control->setGeometry(units.ToPixels(item));
        if (item.id != IDC_STATIC) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        } else {
            control->setFocusPolicy(Qt::NoFocus);
        }
    }
    // A fixed size in pixels, so together with the window flags the dialog cannot be resized.
    setFixedSize(units.ToPixels(kDialogWidth, kDialogHeight));

    // Controls that start disabled in the template.
    EnableControls(false);

    connect(m_protectRadio, &QRadioButton::clicked, this, [this] { OnClickedProtect(); });
    connect(m_unprotectedRadio, &QRadioButton::clicked, this, [this] { OnClickedUnprotected(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OnClickedOk(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

int CPDFOutputOptionDlg::DoModal()
{
    // The controls are reloaded before each run. The exchanged fields are what the last OK click
    // read, even one whose check then failed and was followed by Cancel.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QWidget* CPDFOutputOptionDlg::GetDlgItem(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void CPDFOutputOptionDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_password = m_passwordEdit->text();
        m_viewing = CheckOf(m_viewingCheck);
        m_printing = CheckOf(m_printingCheck);
        m_annotation = CheckOf(m_annotationCheck);
        m_fillingForms = CheckOf(m_fillingFormsCheck);
        // When neither radio button is checked, the resulting -1 is treated as unprotected by
        // OnClickedOk.
        m_protect = m_protectGroup->checkedId(); // -1 when neither is checked
        m_copying = CheckOf(m_copyingCheck);
    } else {
        m_passwordEdit->setText(m_password);
        m_viewingCheck->setChecked(m_viewing != 0);
        m_printingCheck->setChecked(m_printing != 0);
        m_annotationCheck->setChecked(m_annotation != 0);
        m_fillingFormsCheck->setChecked(m_fillingForms != 0);
        // An index outside the group leaves every button of it unchecked.
        m_protectGroup->setExclusive(false);
        m_unprotectedRadio->setChecked(m_protect == 0);
        m_protectRadio->setChecked(m_protect == 1);
        m_protectGroup->setExclusive(true);
        m_copyingCheck->setChecked(m_copying != 0);
    }
}

void CPDFOutputOptionDlg::EnableControls(bool enable)
{
    // The two radio buttons and the label are never disabled here, so the user can always switch
    // protection on again.
    for (int id :
         {IDC_PASSWORD, IDC_VIEWING, IDC_COPYING, IDC_PRINTING, IDC_ANNOTATION, IDC_FILLING_FORMS})
        m_controls.at(id)->setEnabled(enable);
}

bool CPDFOutputOptionDlg::OnInitDialog()
{
    DoDataExchange(false);
    // The controls open enabled when the last confirmation chose protection,
    // whatever the radio button shows.
    EnableControls(!m_ownerPassword.isEmpty() || !m_userPassword.isEmpty());
    // No control is given the keyboard focus.
    return false;
}

void CPDFOutputOptionDlg::OnClickedProtect()
{
    EnableControls(true);
}

void CPDFOutputOptionDlg::OnClickedUnprotected()
{
    EnableControls(false);
}

void CPDFOutputOptionDlg::OnClickedOk()
{
    DoDataExchange(true);

    QString error;
    // Example: protection chosen, empty password and Printing ticked gives IDS_EMPTY_PASSWORD; a
    // non-empty password with nothing ticked gives IDS_NO_PERMISSIONS. An empty password with
    // nothing ticked passes and ends with no protection.
    if (m_protect == 1) {
        const bool anyRequired =
            m_viewing || m_copying || m_printing || m_annotation || m_fillingForms;
        if (m_password.isEmpty() && anyRequired)
            error = LoadResString(IDS_EMPTY_PASSWORD);
        else if (!m_password.isEmpty() && !anyRequired)
            error = LoadResString(IDS_NO_PERMISSIONS);
        if (!error.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, QString(), error, QMessageBox::Ok, this);
            box.exec();
            return;
        }
    } else {
        // Without protection the password is dropped, so nothing below derives an owner password
        // from the field's text.
        m_password.clear();
    }

    m_ownerPassword.clear();
    m_userPassword.clear();
    if (!m_password.isEmpty())
        m_ownerPassword = m_password;
    // The user password is the owner password only with Viewing ticked; otherwise it stays empty
    // and opening the file needs none.
    if (m_viewing)
        m_userPassword = m_ownerPassword;
    // The permissions travel with the password: without one nothing is
    // restricted.
    const bool protect = !m_ownerPassword.isEmpty();
    // Example: Printing ticked but no password leaves m_restrictPrinting false, because protect is
    // false.
    m_restrictPrinting = protect && m_printing;
    m_restrictAnnotation = protect && m_annotation;
    m_restrictFillingForms = protect && m_fillingForms;
    m_restrictCopying = protect && m_copying;

    // As the framework's OK handling: the controls are read once more (which
    // brings back the password field's text), then the dialog ends.
    DoDataExchange(true);
    done(QDialog::Accepted);
}
