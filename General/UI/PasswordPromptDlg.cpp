/*
 * Wraps CStringDlg in password mode for a hook that passes any QObject as parent.
 */
#include "General/UI/PasswordPromptDlg.h"

#include "General/UI/CStringDlg.h"

#include <QWidget>

bool ShowPasswordPromptDlg(QObject* parent, const QString& caption, QString& password)
{
    QWidget* owner = nullptr;
    // Stops at the first widget up the chain; with none the dialog has no parent.
    for (QObject* o = parent; o && !owner; o = o->parent())
        owner = qobject_cast<QWidget*>(o);

    CStringDlg dlg(owner);
    dlg.m_passwordMode = true;
    dlg.m_caption = caption;
    if (dlg.DoModal() != CStringDlg::IDOK)
        return false;
    password = dlg.m_value;
    return true;
}
