#pragma once

#include "app/common/EventNotify.h"

#include "tests/support/PdfDamaged.h"
#include "tests/support/TempDir.h"

#include "General/PDF/PDFInstanceManager.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <vector>

#include <gtest/gtest.h>

class CWorkAreaView;
class WorkAreaDoc;

// Stands in for the main frame in the input area's tests: the application's
// main window, holding the input area as its central widget, passing every
// event to it, and turning the page engine's finished pages into page-
// retrieved events for every document that holds the instance, as the
// frame does. Installed for its lifetime; the document list is cleared when
// it goes.
class InputAreaWindow : public QMainWindow,
                        public EventNotify,
                        public PDFInstanceManager::PDFPageCallback
{
public:
    // The area's client size is width x height (no frame around it).
    explicit InputAreaWindow(int width = 800, int height = 600);
    ~InputAreaWindow() override;

    void Notify(int event, void* data) override;
    // Worker thread: posts the page to this window.
    void OnPageRetrieved(PDFInstance* instance, int page) override;

    CWorkAreaView* area() const { return m_area; }
    WorkAreaDoc* box(size_t i) const;
    // Events seen, in order.
    std::vector<int> events;

protected:
    bool event(QEvent* event) override;

private:
    CWorkAreaView* m_area = nullptr;
};

// The fixture of the input area's tests: the boxes' pictures and
// placeholder loaded, thumbnails of 100 pixels, a folder for the documents.
class InputAreaTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A document with pages of the given sizes (points), written into dir.
    QString Sized(const QString& name, const std::vector<testsupport::PdfPageSpec>& pages);
    // A document of `pages` letter pages.
    QString Letter(const QString& name, int pages = 1);

    testsupport::TempDir dir;
};

// Runs the event loop until `done` is true or `ms` have passed; true when it
// became true.
template <class Done> bool WaitFor(Done done, int ms = 10000);

// Renders every page of every document into the engine's cache now, so
// painting finds them.
void RenderAllPages();

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Done> bool WaitFor(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
