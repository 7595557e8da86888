#pragma once

#include <QObject>
#include <QString>

// Asks for a password with CStringDlg in password mode, titled `caption`,
// over the nearest widget among `parent` and its ancestors (window objects
// of the page engine are no widgets themselves). Returns true with the
// accepted text in `password` after OK; false leaves `password` alone.
// Fits the page engine's password prompt hook.
bool ShowPasswordPromptDlg(QObject* parent, const QString& caption, QString& password);
