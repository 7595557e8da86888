#pragma once

#include <QFileDialog>
#include <QString>

class CFolderBrowserDialog;

// What the folder browser reports to its callback.
enum class BrowseFolderEvent
{
    Initialized,      // the browser is about to show
    SelectionChanged, // the chosen path changed (typed or selected)
    ValidateFailed,   // the user confirmed a path that is not a folder
};

// The browser's rules: at Initialized it starts at "LastFolder" (when set);
// at SelectionChanged OK is enabled exactly when `path` is an existing
// folder; at ValidateFailed the browser stays open. Answers non-zero to keep
// the browser open, as the browser's validation asks.
int BrowseFolderCallback(CFolderBrowserDialog* browser, BrowseFolderEvent event,
                         const QString& path);

// Picks one folder: a non-native, read-only file dialog in directory mode
// that lists files too and has no new-folder button. Its OK button follows BrowseFolderCallback's rule, and a
// confirmation on anything but an existing folder keeps it open.
class CFolderBrowserDialog : public QFileDialog
{
public:
    CFolderBrowserDialog(QWidget* parent, const QString& title);

    // The path that OK would return: the typed or selected entry, else the
    // folder shown.
    QString CurrentPath() const;
    void EnableOk(bool enable);
    bool IsOkEnabled() const;
    // Shows `folder`'s content (the browser's "select" of a folder).
    void SelectFolder(const QString& folder);

    int exec() override;
    void accept() override;

private:
    // Runs the callback's selection rule after the dialog's own update of
    // the OK button, so the rule has the last word.
    void ScheduleSelectionChanged();
    QPushButton* OkButton() const;
};
