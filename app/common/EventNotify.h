#pragma once

class CDoc;

// What the windows learn of: every event starts at the application's main
// window and travels down the window tree, synchronously on the user-interface
// thread. Event data is valid only during the Notify call.
enum
{
    EVENT_DOC_ADDED = 1,           // data: the CDoc* appended to the document list
    EVENT_DOC_REMOVED = 2,         // data: the CDoc* about to be deleted (still valid)
    EVENT_DOC_INCLUDE_CHANGED = 3, // data: the CDoc*
    EVENT_DOC_PAGES_CHANGED = 4,   // data: the CDoc*
    EVENT_PAGE_SIZE_CHANGED = 5,   // data: null
    EVENT_APP_DEACTIVATED = 6,     // data: null
    EVENT_DOC_ORDER_CHANGED = 7,   // data: null
    EVENT_PAGE_RETRIEVED = 8,      // data: PageRetrievedInfo*
};

// Receives events. A receiver ignores codes it does not handle, and every
// receiver ignores codes outside 1 to 8.
class EventNotify
{
public:
    virtual ~EventNotify() = default;
    virtual void Notify(int event, void* data) = 0;
};

// Data of EVENT_PAGE_RETRIEVED: lives on the sender's stack, so receivers copy
// what they keep.
struct PageRetrievedInfo
{
    CDoc* doc = nullptr; // a document that holds the instance
    int page = 0;        // 1-based
};

// Sends an event to the application's main window when it is an EventNotify;
// without such a window the event reaches nobody.
void NotifyMainWindow(int event, void* data);
