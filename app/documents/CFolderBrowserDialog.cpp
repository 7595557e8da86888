/*
 * Turns QFileDialog into a Qt-drawn folder chooser whose OK button follows whether the current
 * selection is an existing folder. Each change the dialog reports is deferred through a zero-delay
 * timer to BrowseFolderCallback. That callback restores the last folder setting at start, enables
 * or disables OK, and, when accept meets a path that is not a folder, returns a value that keeps
 * the dialog open.
 */
#include "app/documents/CFolderBrowserDialog.h"

#include "app/common/AppSettings.h"

#include "General/Util/PathUtil.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

// An existence question that fails counts as "not a folder": the browser
// only decides whether OK may be pressed.
bool IsFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    try {
        return IsExistingFolder(path);
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

} // namespace

int BrowseFolderCallback(CFolderBrowserDialog* browser, BrowseFolderEvent event,
                         const QString& path)
{
    switch (event) {
    case BrowseFolderEvent::Initialized: {
        // A missing setting reads as empty, and the dialog then keeps its own starting directory.
        const QString last = ReadAppSetting("LastFolder");
        if (!last.isEmpty())
            browser->SelectFolder(last);
        return 0;
    }
    case BrowseFolderEvent::SelectionChanged:
        browser->EnableOk(IsFolder(path));
        return 0;
    case BrowseFolderEvent::ValidateFailed:
        // A nonzero answer keeps the dialog open.
        return 1;
    }
    // Only reached for a value outside the enum.
    return 0;
}

CFolderBrowserDialog::CFolderBrowserDialog(QWidget* parent, const QString& title)
    : QFileDialog(parent, title)
{
    // The findChild lookups below (new-folder button, name field, button box) find only widgets of
    // Qt's own dialog, not of a native one.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, false);
    setOption(QFileDialog::DontResolveSymlinks, false);
    // The browser only chooses: no making, renaming or deleting of folders.
    // Read-only disables the dialog's new-folder button; it goes altogether.
    setOption(QFileDialog::ReadOnly, true);
    if (auto* newFolder = findChild<QToolButton*>("newFolderButton"))
        newFolder->hide();
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);

    // These three signals plus SelectFolder are all the points that schedule a new OK check.
    connect(this, &QFileDialog::currentChanged, this, [this] { ScheduleSelectionChanged(); });
    connect(this, &QFileDialog::directoryEntered, this, [this] { ScheduleSelectionChanged(); });
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit"))
        connect(edit, &QLineEdit::textChanged, this, [this] { ScheduleSelectionChanged(); });
}

QString CFolderBrowserDialog::CurrentPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QPushButton* CFolderBrowserDialog::OkButton() const
{
    auto* box = findChild<QDialogButtonBox*>();
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        // OK is the button with AcceptRole. Without one the result is null, and EnableOk does
        // nothing.
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

void CFolderBrowserDialog::EnableOk(bool enable)
{
    if (QPushButton* ok = OkButton())
        ok->setEnabled(enable);
}

bool CFolderBrowserDialog::IsOkEnabled() const
{
    QPushButton* ok = OkButton();
    return ok && ok->isEnabled();
}

void CFolderBrowserDialog::SelectFolder(const QString& folder)
{
    setDirectory(folder);
    ScheduleSelectionChanged();
}

void CFolderBrowserDialog::ScheduleSelectionChanged()
{
    // The path is read on a later pass of the event loop, after the dialog has finished handling
    // the change. The timer is tied to this dialog, so it does not fire after the dialog is
    // destroyed.
    QTimer::singleShot(0, this, [this] {
        BrowseFolderCallback(this, BrowseFolderEvent::SelectionChanged, CurrentPath());
    });
}

int CFolderBrowserDialog::exec()
{
    // The last folder is set before the dialog shows. The first OK check runs once the event loop
    // of exec starts.
    BrowseFolderCallback(this, BrowseFolderEvent::Initialized, QString());
    ScheduleSelectionChanged();
    return QFileDialog::exec();
}

void CFolderBrowserDialog::accept()
{
    const QString path = CurrentPath();
    // OK can still be pressed while it is enabled, so the path is checked again here. Only a
    // nonzero answer from the callback blocks the accept.
    if (!IsFolder(path)) {
        if (BrowseFolderCallback(this, BrowseFolderEvent::ValidateFailed, path) != 0)
            return;
    }
    QFileDialog::accept();
}
