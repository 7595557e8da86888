#pragma once

#include <QString>
#include <QStringList>

// The resource form of a filter, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||",
// as a file dialog's filter list: {"PDF Files (*.pdf)", "All Files (*)"}.
// "*.*" means every file, which is "*" here: a file need not have a dot.
QStringList FileDialogFilters(const QString& resourceFilter);
