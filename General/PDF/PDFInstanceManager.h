#pragma once

#include "General/Util/WorkThread/WorkThread.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <map>
#include <vector>

class CHiddenWnd;
class PDFInstance;

// The single manager of shared PDF instances, of their host windows and of
// the page-rendering queue; it is the engine's worker thread, without a
// wake-up event, so a queued page waits up to 250 ms.
//
// Instances are shared by their path, letter case included, and
// reference-counted under the manager's lock, which also
// guards the queue. Host windows are used on the user-interface thread only.
//
//     PDFInstance* inst = manager.FindInstance(path, true);
//     if (!inst) {
//         inst = new FolvaneInstance;
//         if (!inst->Open(path, 205)) { delete inst; return false; }
//         manager.RegisterInstance(path, inst); // count 1
//     }
//     ...
//     manager.ReleaseInstance(inst); // the last release deletes it
class PDFInstanceManager : public WorkThread
{
public:
    // Receives every finished page request on the worker thread, also a
    // failed one. It must return without waiting for the user-interface
    // thread, which may itself be waiting for this request to end.
    class PDFPageCallback
    {
    public:
        virtual ~PDFPageCallback() = default;
        virtual void OnPageRetrieved(PDFInstance* instance, int page) = 0;
    };

    // Starts the worker at once; it looks for work every 250 ms.
    PDFInstanceManager();
    // Stops the worker and forgets the host list and the map; instances
    // still in it are not deleted (in a normal run none is left).
    ~PDFInstanceManager() override;

    // The instance registered for the path (letter case counts), or null;
    // addRef counts a new holder.
    PDFInstance* FindInstance(const QString& path, bool addRef);
    // Registers `instance` under the path, replacing an entry that was
    // there, and counts one holder.
    void RegisterInstance(const QString& path, PDFInstance* instance);
    // Lets go of one holder. The last one removes the instance's queued
    // requests, waits for one of its pages being rendered, and deletes it.
    void ReleaseInstance(PDFInstance* instance);

    // A new host window in the lowest free slot (control id 130 + slot), a
    // child of the main window. The list grows to max(4, twice its size)
    // when full. Its creation may fail (no main window yet); that shows when
    // the viewer's window cannot be made on it.
    CHiddenWnd* CreateHostWindow();

    // Queues `page` of `instance` unless that very request waits in the
    // queue already (the one being executed does not count).
    void QueuePageRetrieval(PDFInstance* instance, int page);

    // Set by the main frame when it is created.
    void SetPageCallback(PDFPageCallback* callback) { m_pPageCallback = callback; }
    PDFPageCallback* GetPageCallback() const { return m_pPageCallback; }

    // The application's main window object: parent of the host windows and
    // of password prompts. Set by the main frame when it is created.
    void SetMainWnd(QObject* mainWnd) { m_mainWnd = mainWnd; }
    QObject* GetMainWnd() const { return m_mainWnd; }

    // The host window of slot `slot`, or null; and the size of the list.
    CHiddenWnd* GetHostWindow(int slot) const;
    int GetHostSlotCount() const { return static_cast<int>(m_hostWindows.size()); }

private:
    friend class CHiddenWnd;
    void FreeHostSlot(CHiddenWnd* host);

    std::map<QString, PDFInstance*> m_instances;
    std::vector<CHiddenWnd*> m_hostWindows;
    std::atomic<PDFPageCallback*> m_pPageCallback{nullptr};
    QPointer<QObject> m_mainWnd;
};

// The one manager, built when the program loads.
PDFInstanceManager& GetPDFInstanceManager();
