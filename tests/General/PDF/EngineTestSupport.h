#pragma once

#include "General/PDF/PDFInstance.h"
#include "General/PDF/PDFInstanceManager.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace enginetest {

using namespace std::chrono_literals;

// Every bounded wait of these tests.
constexpr auto kWait = 10s;

// A plain marked document of `pages` pages.
inline testsupport::PdfFixture Marked(char letter, int pages)
{
    testsupport::PdfFixture f;
    f.letter = letter;
    f.pages = pages;
    return f;
}

struct PageReport
{
    PDFInstance* instance;
    int page;
    bool operator==(const PageReport&) const = default;
};

// The page callback of the tests: records every report and can hold the
// worker inside the report of one page until the test lets it go.
class PageReports : public PDFInstanceManager::PDFPageCallback
{
public:
    void OnPageRetrieved(PDFInstance* instance, int page) override;

    // Holds the worker in the report of (instance, page) until Release.
    void HoldAt(PDFInstance* instance, int page);
    // Waits until the worker is held; false after the bounded wait.
    bool WaitUntilHeld();
    void Release();

    // Waits until `count` reports have come; false after the bounded wait.
    bool WaitForCount(size_t count);
    // Waits until (instance, page) has been reported `times` times; false
    // after the bounded wait.
    bool WaitFor(PDFInstance* instance, int page, size_t times = 1);
    size_t CountOf(PDFInstance* instance, int page) const;
    std::vector<PageReport> Reports() const;
    size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PageReport> m_reports;
    PageReport m_holdAt{nullptr, 0};
    bool m_held = false;
    bool m_released = true;
};

// An instance that tells when it is destroyed.
class TrackedInstance : public PDFInstance
{
public:
    ~TrackedInstance() override
    {
        if (onDestroyed)
            onDestroyed();
    }
    std::function<void()> onDestroyed;

    using PDFInstance::m_bitmapLock;
};

// The engine's world for one test: a main window object for the host
// windows and prompts, the real password prompt, and the page callback.
// Instances opened through it are registered and released at the end.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `path` as a new shared instance (count 1); null when it fails,
    // the instance then deleted.
    TrackedInstance* OpenShared(const QString& path, int promptId = 205);
    // Lets go of one reference taken by OpenShared or FindInstance.
    void Release(PDFInstance* instance);

    // Queues a request for `page` of `instance` directly and waits for its
    // report: every request queued before it has run by then.
    bool Drain(PDFInstance* instance, int page);

    PDFInstanceManager& manager() { return GetPDFInstanceManager(); }

    QWidget m_mainWnd;
    testsupport::TempDir m_dir;
    PageReports m_reports;
    std::vector<PDFInstance*> m_held;
};

} // namespace enginetest
