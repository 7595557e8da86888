#include "General/PDF/PDFInstanceManager.h"

#include "General/PDF/CHiddenWnd.h"
#include "General/PDF/PDFInstance.h"
#include "General/PDF/PDFRetrievePage.h"
#include "platform/os/OsEvent.h"

#include <algorithm>

namespace {
constexpr int kFirstHostId = 130;

bool IsRequestOf(const std::shared_ptr<WorkItem>& item, const PDFInstance* instance)
{
    const auto* request = dynamic_cast<const PDFRetrievePage*>(item.get());
    return request && request->m_pInstance == instance;
}
} // namespace

PDFInstanceManager& GetPDFInstanceManager()
{
    static PDFInstanceManager manager;
    return manager;
}

namespace {
// Builds the manager (and starts its worker) when the program loads, before
// anything asks for it.
[[maybe_unused]] PDFInstanceManager& g_builtAtLoad = GetPDFInstanceManager();
} // namespace

PDFInstanceManager::PDFInstanceManager() : WorkThread(false)
{
    Start();
}

PDFInstanceManager::~PDFInstanceManager()
{
    // The worker reads this object's callback: it ends before the members go.
    if (m_started && m_thread)
        Stop(2, 500);
    for (CHiddenWnd* host : m_hostWindows)
        if (host)
            host->m_manager = nullptr;
    m_hostWindows.clear();
    m_instances.clear();
}

PDFInstance* PDFInstanceManager::FindInstance(const QString& path, bool addRef)
{
    // Keyed by the path with its letter case: on this platform A.pdf and
    // a.pdf are two files, and folding them together would show and merge
    // the pages of the one that was opened first.
    const QString& key = path;
    Lock(kInfinite);
    PDFInstance* instance = nullptr;
    if (auto it = m_instances.find(key); it != m_instances.end()) {
        instance = it->second;
        if (addRef)
            ++instance->m_refCount;
    }
    Unlock();
    return instance;
}

void PDFInstanceManager::RegisterInstance(const QString& path, PDFInstance* instance)
{
    if (!instance)
        return;
    const QString& key = path;
    Lock(kInfinite);
    m_instances[key] = instance;
    ++instance->m_refCount;
    Unlock();
}

void PDFInstanceManager::ReleaseInstance(PDFInstance* instance)
{
    if (!instance)
        return;
    Lock(kInfinite);

    // 1. Other holders remain.
    if (--instance->m_refCount != 0) {
        Unlock();
        return;
    }

    // 2. Its queued requests go, wherever they stand.
    m_queue.remove_if([instance](const auto& item) { return IsRequestOf(item, instance); });

    // 3. Wait for the worker to leave a request of it (the lock is released
    //    meanwhile and taken again).
    if (IsRequestOf(m_current, instance)) {
        CancelCurrent(true);
        Lock(kInfinite);
    }

    // 4. Out of the map: the first entry that holds it.
    auto it = std::find_if(m_instances.begin(), m_instances.end(),
                           [instance](const auto& entry) { return entry.second == instance; });
    if (it != m_instances.end())
        m_instances.erase(it);
    Unlock();

    // Nobody can reach the instance any more: no request of it is queued or
    // running, and only this thread queues. Its destructor runs outside the
    // lock, so destroying its host window calls out under no lock.
    delete instance;
}

CHiddenWnd* PDFInstanceManager::CreateHostWindow()
{
    // 1. The lowest free slot; a full list grows.
    auto free = std::find(m_hostWindows.begin(), m_hostWindows.end(), nullptr);
    size_t slot = static_cast<size_t>(free - m_hostWindows.begin());
    if (free == m_hostWindows.end()) {
        slot = m_hostWindows.size();
        m_hostWindows.resize(std::max<size_t>(4, 2 * m_hostWindows.size()), nullptr);
    }

    // 2. The window, hidden, as a child of the main window. Its result shows
    //    later, when the viewer's window is made on it.
    auto* host = new CHiddenWnd(this, static_cast<int>(slot));
    m_hostWindows[slot] = host;
    host->Create(m_mainWnd, QRect(), kFirstHostId + static_cast<int>(slot), false);

    // 3.
    return host;
}

CHiddenWnd* PDFInstanceManager::GetHostWindow(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_hostWindows.size())
        return nullptr;
    return m_hostWindows[static_cast<size_t>(slot)];
}

void PDFInstanceManager::FreeHostSlot(CHiddenWnd* host)
{
    for (CHiddenWnd*& entry : m_hostWindows)
        if (entry == host)
            entry = nullptr;
}

void PDFInstanceManager::QueuePageRetrieval(PDFInstance* instance, int page)
{
    // 1.
    Lock(kInfinite);
    // 2. Already waiting.
    for (const auto& item : m_queue) {
        const auto* request = dynamic_cast<const PDFRetrievePage*>(item.get());
        if (request && request->m_pInstance == instance && request->m_page == page) {
            Unlock();
            return;
        }
    }
    // 3. At the tail.
    m_queue.push_back(std::make_shared<PDFRetrievePage>(instance, page));
    // 4. Without a wake-up event the worker finds it the next time it looks.
    Unlock();
    if (m_event)
        m_event->Set();
}
