/*
 * Test scaffolding for the PDF engine. PageReports records each page-retrieved callback under a
 * mutex and can park the callback thread at one chosen page. EngineTest wires the manager to a
 * main window, that recorder and the password dialog, and tracks the instances it opened so
 * TearDown can release them. A test calls HoldAt before queueing the page, WaitUntilHeld to know
 * the worker is parked, then Release.
 */
#include "tests/General/PDF/EngineTestSupport.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/PasswordPromptDlg.h"

#include <algorithm>

namespace enginetest {

void PageReports::OnPageRetrieved(PDFInstance* instance, int page)
{
    std::unique_lock lock(m_mutex);
    // The callback thread parks here for at most kWait; the report is appended afterwards even
    // when the wait times out.
    if (m_holdAt == PageReport{instance, page} && !m_released) {
        m_held = true;
        // Wakes a WaitUntilHeld waiter before blocking; wait_for gives up the mutex so Release can
        // take it.
        m_changed.notify_all();
        m_changed.wait_for(lock, kWait, [this] { return m_released; });
    }
    m_reports.push_back({instance, page});
    m_changed.notify_all();
}

void PageReports::HoldAt(PDFInstance* instance, int page)
{
    std::lock_guard lock(m_mutex);
    m_holdAt = {instance, page};
    // Resetting both flags lets the recorder hold again at a new page after an earlier Release.
    m_held = false;
    m_released = false;
}

bool PageReports::WaitUntilHeld()
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kWait, [this] { return m_held; });
}

void PageReports::Release()
{
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

bool PageReports::WaitForCount(size_t count)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kWait, [&] { return m_reports.size() >= count; });
}

bool PageReports::WaitFor(PDFInstance* instance, int page, size_t times)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kWait, [&] {
        return static_cast<size_t>(std::count(m_reports.begin(), m_reports.end(),
                                              PageReport{instance, page})) >= times;
    });
}

size_t PageReports::CountOf(PDFInstance* instance, int page) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(
        std::count(m_reports.begin(), m_reports.end(), PageReport{instance, page}));
}

std::vector<PageReport> PageReports::Reports() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

size_t PageReports::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_reports.size();
}

void EngineTest::SetUp()
{
    manager().SetMainWnd(&m_mainWnd);
    manager().SetPageCallback(&m_reports);
    SetPasswordPrompt(&ShowPasswordPromptDlg);
}

void EngineTest::TearDown()
{
    // The last release of each instance waits for its running request, so
    // no report reaches this test's callback afterwards.
    while (!m_held.empty())
        Release(m_held.back());
    // Frees a callback still parked at a hold point.
    m_reports.Release();
    manager().SetPageCallback(nullptr);
    manager().SetMainWnd(nullptr);
    SetPasswordPrompt({});
}

TrackedInstance* EngineTest::OpenShared(const QString& path, int promptId)
{
    auto* instance = new TrackedInstance;
    if (!instance->Open(path, promptId)) {
        delete instance;
        return nullptr;
    }
    manager().RegisterInstance(path, instance);
    m_held.push_back(instance);
    return instance;
}

void EngineTest::Release(PDFInstance* instance)
{
    // Searches from the back so the most recent entry for this instance goes first; an untracked
    // instance is still released by the manager.
    auto it = std::find(m_held.rbegin(), m_held.rend(), instance);
    if (it != m_held.rend())
        m_held.erase(std::next(it).base());
    manager().ReleaseInstance(instance);
}

bool EngineTest::Drain(PDFInstance* instance, int page)
{
    // Counting earlier reports first makes the wait need one new report; with 2 already recorded
    // it waits for 3.
    const size_t before = m_reports.CountOf(instance, page);
    manager().QueuePageRetrieval(instance, page);
    return m_reports.WaitFor(instance, page, before + 1);
}

} // namespace enginetest
