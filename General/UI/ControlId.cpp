/*
 * Keeps a control's id as a dynamic widget property (0 when unset) and finds a parent's direct
 * child by it.
 */
#include "General/UI/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kControlId = "controlId";
} // namespace

void SetDlgCtrlID(QWidget* control, int id)
{
    if (control)
        control->setProperty(kControlId, id);
}

int GetDlgCtrlID(const QWidget* control)
{
    return control ? control->property(kControlId).toInt() : 0;
}

QWidget* FindDlgItem(const QWidget* parent, int id)
{
    if (!parent || id == 0)
        return nullptr;
    // Grandchildren are not searched; with duplicate ids the first child found wins.
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (GetDlgCtrlID(w) == id)
            return w;
    return nullptr;
}
