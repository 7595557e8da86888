// Scrolling through an expanded long document in the input area, offscreen:
// the time to paint one viewport, to scroll by one line and by one page, and
// the process's peak memory once every thumbnail is cached.
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/DragImageOverlay.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/common/EventNotify.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The main frame's part here: events go to the input area.
class BenchWindow : public QMainWindow, public EventNotify
{
public:
    BenchWindow()
    {
        area = new CWorkAreaView(this);
        setCentralWidget(area);
    }
    void Notify(int event, void* data) override { area->Notify(event, data); }
    CWorkAreaView* area = nullptr;
};

struct Stats
{
    double median = 0;
    double worst = 0;
};

Stats Summarise(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.median = ms[ms.size() / 2];
    s.worst = ms.back();
    return s;
}

// Peak resident memory of the process so far, in MB.
double PeakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Paints whatever the last change left to paint, as the event loop would.
void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString MakeDocument()
{
    const QString path = QStringLiteral(FOLVANE_BENCH_DOCS "/areas-3000.pdf");
    if (QFileInfo::exists(path))
        return path;
    std::printf("writing %s\n", qPrintable(path));
    const int rc = QProcess::execute(
        "python3",
        {QStringLiteral(FOLVANE_SOURCE_DIR "/scripts/make-areas-bench-document.py"), path});
    return rc == 0 ? path : QString();
}

template <class Step> Stats Time(int runs, Step step)
{
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step(i);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return Summarise(ms);
}

void Report(const char* what, const Stats& s)
{
    std::printf("%-28s median %7.2f ms   worst %7.2f ms\n", what, s.median, s.worst);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    LoadBoxImages(322, 324, 323);
    LoadPlaceholderText(IDS_LOADING);

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : MakeDocument();
    if (path.isEmpty()) {
        std::fprintf(stderr, "no document\n");
        return 1;
    }

    BenchWindow window;
    window.resize(kWidth, kHeight);
    theApp.SetMainWnd(&window);
    window.show();
    Flush();
    CWorkAreaView* area = window.area;

    QElapsedTimer timer;
    timer.start();
    if (!theApp.AddDocument(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    CDoc* doc = theApp.g_docs.front();
    const int pages = doc->GetPageCount();
    auto* box = static_cast<WorkAreaDoc*>(area->m_boxes.front());
    box->SetExpanded(true);
    Flush();
    std::printf("%d pages, viewport %d x %d, content %d px high\n", pages,
                area->viewport()->width(), area->viewport()->height(), area->m_contentHeight);
    std::printf("open, expand, lay out and paint: %.1f ms\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6);

    // Every thumbnail into the cache, then one pass over the whole document so
    // every page box has found its page.
    timer.start();
    for (int page = 1; page <= pages; ++page)
        doc->GetPageBitmap(page, true);
    std::printf("render %d thumbnails: %.1f s\n", pages,
                static_cast<double>(timer.nsecsElapsed()) / 1e9);
    const int viewHeight = area->GetClientRect().Height();
    const int bottom = area->m_contentHeight - viewHeight;
    for (int pos = 0; pos <= bottom; pos += viewHeight - 20) {
        area->OnVScroll(CBaseAreaView::SB_THUMBPOSITION, pos);
        area->viewport()->repaint();
    }
    Flush();

    std::mt19937 random(7);
    std::uniform_int_distribution<int> anywhere(0, std::max(0, bottom));

    // Only the repaint is timed, from wherever the view was put.
    std::vector<double> paints;
    for (int i = 0; i < 300; ++i) {
        area->OnVScroll(CBaseAreaView::SB_THUMBPOSITION, anywhere(random));
        Flush();
        timer.start();
        area->viewport()->repaint();
        paints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    Report("paint one viewport", Summarise(paints));

    area->OnVScroll(CBaseAreaView::SB_TOP, 0);
    Flush();
    Report("scroll one line (down)", Time(600, [&](int) {
               area->OnVScroll(CBaseAreaView::SB_LINEDOWN, 0);
               Flush();
           }));
    Report("scroll one line (up)", Time(600, [&](int) {
               area->OnVScroll(CBaseAreaView::SB_LINEUP, 0);
               Flush();
           }));
    area->OnVScroll(CBaseAreaView::SB_TOP, 0);
    Flush();
    const int pageSteps = std::max(1, bottom / std::max(1, viewHeight - 20));
    Report("scroll one page (down)", Time(pageSteps, [&](int) {
               area->OnVScroll(CBaseAreaView::SB_PAGEDOWN, 0);
               Flush();
           }));
    Report("scroll one page (up)", Time(pageSteps, [&](int) {
               area->OnVScroll(CBaseAreaView::SB_PAGEUP, 0);
               Flush();
           }));

    // A header dragged over the page boxes and their check boxes, as a
    // second document allows: each step repaints the image's old and new
    // places (and the drop mark when it moves).
    area->OnVScroll(CBaseAreaView::SB_TOP, 0);
    if (theApp.AddDocument(path)) {
        Flush();
        const RyRect thumb = box->GetHeader()->GetThumbnailRect();
        const QPoint grip((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        area->OnLButtonDown(CBaseAreaView::MK_LBUTTON, grip);
        Flush();
        const int width = area->GetClientRect().Width();
        Report("drag image one step", Time(600, [&](int i) {
                   const int x = 40 + (i * 7) % (width - 80);
                   const int y = 200 + (i / ((width - 80) / 7)) * 90;
                   area->OnMouseMove(CBaseAreaView::MK_LBUTTON, QPoint(x, y));
                   Flush();
               }));
        area->EndDrag(true);
        Flush();
    }

    int controls = 0;
    for (QObject* child : area->viewport()->children())
        controls += child->isWidgetType() && !qobject_cast<DragImageOverlay*>(child) ? 1 : 0;
    std::printf("child controls in view: %d\n", controls);
    std::printf("peak memory: %.0f MB\n", PeakMemoryMb());
    std::printf("goals: median paint <= 8 ms, worst <= 50 ms, peak <= 1536 MB\n");

    theApp.OnClearAll();
    theApp.SetMainWnd(nullptr);
    return 0;
}
