#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class CPDFOutputOptionDlg;
class QPushButton;

// The save-file dialog of Save Merged: asks before overwriting, appends
// ".pdf" to a name typed without a suffix, carries an "Options..." button
// that runs the output options, and refuses a name that is one of the input
// files.
class COutputFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDC_OPTIONS_BUTTON = 1004;

    // `filter` in the resource form "Name|patterns|Name|patterns||".
    COutputFileDialog(const QString& filter, QWidget* parent, CPDFOutputOptionDlg* optionsDlg);
    ~COutputFileDialog() override;

    // IDOK or IDCANCEL.
    int DoModal();
    // The chosen full path, after IDOK.
    QString GetPathName() const;

    // Non-zero once the options dialog has run from this dialog: its modal
    // results OR-ed together.
    int m_optionsShown = 0;
    CPDFOutputOptionDlg* m_pOptionsDlg;

    // Called when the user confirms a name; true keeps the dialog open.
    bool OnFileNameOK();
    // A click on a button that this dialog added.
    void OnButtonClicked(int id);

    QPushButton* GetOptionsButton() const { return m_optionsButton; }

protected:
    void accept() override;

private:
    QPushButton* m_optionsButton = nullptr;
    QString m_pathName;
};

// True when both paths name one existing file: the same device and inode, or
// the same canonical path.
bool IsSameExistingFile(const QString& a, const QString& b);
