#pragma once

class QWidget;

// The application's main window as the generic windows see it: the program
// names it once it exists. Modal boxes disable it while they run, help
// requests go to it. Tracked, so a window that goes away reads as none.
void SetAppMainWindow(QWidget* window);
QWidget* GetAppMainWindow();
