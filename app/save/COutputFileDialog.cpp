#include "app/save/COutputFileDialog.h"

#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"
#include "app/save/CPDFOutputOptionDlg.h"
#include "app/documents/FileDialogFilters.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

bool IsSameExistingFile(const QString& a, const QString& b)
{
    struct stat first
    {};
    struct stat second
    {};
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

COutputFileDialog::COutputFileDialog(const QString& filter, QWidget* parent,
                                     CPDFOutputOptionDlg* optionsDlg)
    : QFileDialog(parent), m_pOptionsDlg(optionsDlg)
{
    // A save dialog of our own widgets, so the extra button can join it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setDefaultSuffix(QStringLiteral("pdf"));
    setNameFilters(FileDialogFilters(filter));
    setSizeGripEnabled(true);

    m_optionsButton = new QPushButton(LoadResString(IDS_OPTIONS_BUTTON), this);
    m_optionsButton->setAutoDefault(false);
    m_optionsButton->setProperty("controlId", IDC_OPTIONS_BUTTON);
    // Below the Save and Cancel buttons, in their column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_optionsButton, grid->rowCount(), grid->columnCount() - 1);
    else if (layout())
        layout()->addWidget(m_optionsButton);
    connect(m_optionsButton, &QPushButton::clicked, this,
            [this] { OnButtonClicked(IDC_OPTIONS_BUTTON); });
}

COutputFileDialog::~COutputFileDialog() = default;

int COutputFileDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QString COutputFileDialog::GetPathName() const
{
    return m_pathName;
}

void COutputFileDialog::OnButtonClicked(int id)
{
    if (id == IDC_OPTIONS_BUTTON && m_pOptionsDlg)
        m_optionsShown |= m_pOptionsDlg->DoModal();
}

bool COutputFileDialog::OnFileNameOK()
{
    const QString chosen = selectedFiles().value(0);
    for (const CDoc* doc : theApp.g_docs) {
        // The same file under another spelling (a link, "./", "..") would be
        // emptied by the test creation before the merge reads it.
        if (chosen.compare(doc->m_path, Qt::CaseInsensitive) == 0 ||
            IsSameExistingFile(chosen, doc->m_path)) {
            QMessageBox box(QMessageBox::Warning, LoadResString(IDS_APP_TITLE),
                            LoadResString(IDS_OUTPUT_IS_INPUT), QMessageBox::Ok, this);
            box.exec();
            return true;
        }
    }
    return false;
}

void COutputFileDialog::accept()
{
    // Refused before the overwrite question: an input is never to be
    // replaced, so asking about it first would only mislead.
    if (OnFileNameOK())
        return;
    QFileDialog::accept();
    if (result() == QDialog::Accepted)
        m_pathName = selectedFiles().value(0);
}
