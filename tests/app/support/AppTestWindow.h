#pragma once

#include "app/common/EventNotify.h"

#include <QMainWindow>

#include <vector>

class CDoc;

// A main window for the application object in tests: records every event
// that reaches it, with what the document list looked like at that moment.
class AppTestWindow : public QMainWindow, public EventNotify
{
public:
    struct Record
    {
        int event = 0;
        void* data = nullptr;
        bool docInList = false; // data was a document of g_docs at the time
        int listSize = 0;
        QString docPath; // of a document event, read during the call
    };

    void Notify(int event, void* data) override;

    std::vector<Record> records;
    // Only the codes, in order.
    std::vector<int> Codes() const;
};

// Installs an AppTestWindow as the application's main window, and the real
// password prompt, for the scope; clears the document list at the end.
class ScopedAppWindow
{
public:
    ScopedAppWindow();
    ~ScopedAppWindow();
    ScopedAppWindow(const ScopedAppWindow&) = delete;
    ScopedAppWindow& operator=(const ScopedAppWindow&) = delete;

    AppTestWindow window;
};
