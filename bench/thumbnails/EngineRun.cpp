/*
 * Measures page rendering through the viewer library directly and through the engine.
 * RunViewerLayer opens each file in its own viewer and converts each page to a 30 dpi bitmap on
 * the calling thread, freeing each bitmap at once. RunEngine opens each file as a PDFInstance
 * registered with the shared manager and requests every page. It then waits on CountingCallback
 * until the callback has seen as many reports as pages were requested. After that it reads the
 * cached bitmaps to count them and their bytes, times painting them with PaintAll, and times
 * releasing the instances. CountingCallback's mutex is shared between the reporting thread and the
 * main thread's waits.
 */
#include "bench/thumbnails/EngineRun.h"

#include "General/PDF/PDFInstance.h"
#include "General/PDF/PageBitmapStore.h"
#include "General/PDF/PDFInstanceManager.h"
#include "platform/viewer/XpdfViewer.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace {

// Counts the reports of the worker and lets the main thread wait for them.
class CountingCallback : public PDFInstanceManager::PDFPageCallback
{
public:
    // Wakes the waiting thread only at the awaited count: a wake-up per page
    // would be the benchmark's cost, not the engine's.
    void OnPageRetrieved(PDFInstance*, int) override
    {
        // reached is decided under the lock, but notify runs after the lock is released, so the
        // woken thread does not at once block on the mutex.
        bool reached = false;
        {
            std::lock_guard lock(m_mutex);
            // The post-increment sees zero only on the first report, so m_first holds that
            // report's time.
            if (m_count++ == 0)
                m_first = Now();
            reached = m_count >= m_awaited;
        }
        if (reached)
            m_changed.notify_all();
    }

    // False when the reports did not all come within the bound.
    bool WaitFor(int count, std::chrono::seconds bound)
    {
        std::unique_lock lock(m_mutex);
        m_awaited = count;
        // The predicate is checked before sleeping, so reports that arrived before the wait still
        // count. Returns false if the bound passes with the count short.
        return m_changed.wait_for(lock, bound, [&] { return m_count >= count; });
    }

    double First()
    {
        std::lock_guard lock(m_mutex);
        return m_first;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
    // Until WaitFor sets the real count, no report can reach this one, so early reports notify no
    // one.
    int m_awaited = std::numeric_limits<int>::max();
    // Stays 0 when nothing was reported; RunEngine compares it with the queue time before using
    // it.
    double m_first = 0;
};

// Paints every bitmap once, stretched into a cell fitted to its shape with
// smooth scaling, on a 32-bit surface such as a window's backing store, as a
// page box paints; seconds.
double PaintAll(const std::vector<QImage>& images)
{
    QImage surface(kThumbnailCell, kThumbnailCell, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clock starts after the surface is filled and the painter set up, so only drawing is
    // timed.
    const double start = Now();
    for (const QImage& image : images) {
        const QSizeF size =
            QSizeF(image.size()).scaled(kThumbnailCell, kThumbnailCell, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
    }
    painter.end();
    return Now() - start;
}

} // namespace

RunResult RunViewerLayer(const std::vector<std::string>& files)
{
    RunResult result;
    const long long rssBefore = CurrentRssBytes();
    const double start = Now();
    const double cpuStart = CpuSeconds();
    const double sysStart = SystemSeconds();
    for (const std::string& file : files) {
        PDFViewer viewer = nullptr;
        // A viewer that cannot be created skips the file without counting its pages.
        if (pdfCreateViewer(&viewer, nullptr) != PDF_OK)
            continue;
        if (pdfLoadFileW(viewer, QString::fromStdString(file).toStdU16String().c_str()) == PDF_OK) {
            const int pages = pdfGetNumPages(viewer);
            // This library counts pages from 1.
            for (int page = 1; page <= pages; ++page) {
                XpdfBitmapHeader header{};
                header.biSize = sizeof header;
                void* pixels = nullptr;
                if (pdfConvertPageToBitmap2(viewer, page, 30.0, 3, &header, &pixels) == PDF_OK)
                    ++result.pages;
                else
                    ++result.failed;
                // Freed whether or not the conversion succeeded.
                pdfFreeMemory(pixels);
            }
        }
        pdfDestroyViewer(viewer);
    }
    result.seconds = Now() - start;
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.sysSeconds = SystemSeconds() - sysStart;
    result.rssGrowth = CurrentRssBytes() - rssBefore;
    result.maxRssKb = PeakRssKb();
    result.ok = true;
    return result;
}

RunResult RunEngine(const std::vector<std::string>& files)
{
    RunResult result;
    PDFInstanceManager& manager = GetPDFInstanceManager();
    // Declared before the instances are made, so it lives until after they are released at the
    // end.
    QWidget mainWnd;
    manager.SetMainWnd(&mainWnd);
    CountingCallback callback;
    // Set before any page is requested so no report is missed. Cleared at the end, before the
    // callback leaves scope.
    manager.SetPageCallback(&callback);

    const long long rssBefore = CurrentRssBytes();
    const double start = Now();
    const double cpuStart = CpuSeconds();
    const double sysStart = SystemSeconds();
    std::vector<PDFInstance*> instances;
    std::vector<int> pageCounts;
    int total = 0;
    for (const std::string& file : files) {
        const QString path = QString::fromStdString(file);
        // An instance that fails to open is deleted here. Opened ones are left to ReleaseInstance
        // at the end.
        auto* instance = new PDFInstance;
        if (!instance->Open(path, 0)) {
            delete instance;
            continue;
        }
        manager.RegisterInstance(path, instance);
        instances.push_back(instance);
        pageCounts.push_back(pdfGetNumPages(instance->GetViewer()));
        // total is the report count the wait below expects.
        total += pageCounts.back();
    }
    // What every page box does when it paints without a bitmap.
    for (std::size_t i = 0; i < instances.size(); ++i)
        for (int page = 1; page <= pageCounts[i]; ++page)
            instances[i]->GetPageBitmap(page, false);
    const double queued = Now();
    // done is false if 30 minutes pass first, and it becomes result.ok.
    const bool done = callback.WaitFor(total, std::chrono::minutes(30));
    const double end = Now();
    // Processor times stop here, before the cache walk and the painting.
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.sysSeconds = SystemSeconds() - sysStart;
    result.seconds = end - start;
    // The worker looks for work every 250 ms: the time before its first
    // report, less one page's rendering, is spent waiting for that look.
    if (total > 1 && callback.First() > queued) {
        // Example: 21 pages, first report 0.4 s after queueing, last 2.4 s after. perPage = 2.0 /
        // 20 = 0.1 s, so the wait is 0.4 - 0.1 = 0.3 s.
        const double perPage = (end - callback.First()) / (total - 1);
        // Clamped at zero when the first page took longer than the average.
        result.waitSeconds = std::max(0.0, callback.First() - queued - perPage);
    }

    std::vector<QImage> cached;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        for (int page = 1; page <= pageCounts[i]; ++page) {
            // By now every request has been reported, so a null bitmap is counted as failed.
            if (const QImage* image = instances[i]->GetPageBitmap(page, false)) {
                ++result.pages;
                result.heldBytes += image->sizeInBytes();
                result.heldPixels += qint64{image->width()} * image->height();
                cached.push_back(*image); // shares the pixels
            } else {
                ++result.failed;
            }
        }
    }
    // Read while every bitmap is still held by the caches.
    result.rssGrowth = CurrentRssBytes() - rssBefore;
    result.maxRssKb = PeakRssKb();
    result.mappedBytes = static_cast<long long>(GetPageBitmapStore().GetUsage().mappedBytes);

    result.paintSeconds = PaintAll(cached);
    // convertToFormat returns a new image, so the cached bitmaps keep their own format.
    for (QImage& image : cached)
        image = image.convertToFormat(QImage::Format_RGB32);
    result.paintRgb32Seconds = PaintAll(cached);
    // The copies are dropped before release is timed, so they hold none of the cache's pixels past
    // it.
    cached.clear();
    const double releaseStart = Now();
    for (PDFInstance* instance : instances)
        manager.ReleaseInstance(instance);
    result.releaseSeconds = Now() - releaseStart;
    manager.SetPageCallback(nullptr);
    // ok reflects only whether every report arrived in time.
    result.ok = done;
    return result;
}
