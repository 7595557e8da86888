#pragma once

#include "app/areas/CBaseAreaView.h"

#include <QWidget>

// The registry id a box's child control carries (CBaseAreaView::AttachControl),
// or -1 for no control or one without an id.
inline int GetControlId(const QWidget* control)
{
    if (!control)
        return -1;
    bool ok = false;
    const int id = control->property(CBaseAreaView::kControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}
