/*
 * Keeps the main window in one function-local QPointer, so a destroyed window reads back as null.
 */
#include "General/UI/AppMainWindow.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void SetAppMainWindow(QWidget* window)
{
    mainWindow() = window;
}

QWidget* GetAppMainWindow()
{
    return mainWindow().data();
}
