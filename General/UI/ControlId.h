#pragma once

class QWidget;

// The numeric id a child control carries, as a dialog or a bar names its
// controls; 0 when none was given.
void SetDlgCtrlID(QWidget* control, int id);
int GetDlgCtrlID(const QWidget* control);

// The direct child of `parent` that carries the id `id` (not 0), or null.
QWidget* FindDlgItem(const QWidget* parent, int id);
