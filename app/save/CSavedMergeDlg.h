#pragma once

#include <QDialog>
#include <QFont>

#include <map>

class QLabel;
class QPushButton;

// "Save Merge Complete": tells that the merged file was written and offers
// to open it or its folder. DoModal answers IDOK ("Open merged file"), IDYES
// ("Show containing folder") or IDCANCEL ("Done", Escape, the close box).
class CSavedMergeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 333;
    // Modal results, which are also the ids of the three buttons.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDYES = 6;
    static constexpr int IDC_STATIC = -1;
    static constexpr int IDC_SAVED_TITLE = 1006;
    static constexpr int IDC_SAVED_ICON = 1008;
    static constexpr int IDI_SAVED_MERGE = 338;

    explicit CSavedMergeDlg(QWidget* parent = nullptr);
    ~CSavedMergeDlg() override;

    int DoModal();

    // The control with the given template id, or nullptr.
    QWidget* GetDlgItem(int id) const;

    // The bold font of the first line.
    QFont m_boldFont;

protected:
    bool OnInitDialog();
    void OnShowFolder();

private:
    std::map<int, QWidget*> m_controls;
};
