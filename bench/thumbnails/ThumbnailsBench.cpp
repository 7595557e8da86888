// Thumbnail rendering: every page of a set of real documents at 30 dpi,
// through the engine (queued on its worker, counted through the page
// callback), through the viewer library alone, with MuPDF's bare rendering
// (its default store and the bound the viewer library uses), and with
// "pdftoppm -r 30", in one run. Each measurement runs in a child process of
// its own, so that its peak memory is its own; the best of --runs is shown.
// The engine keeps every bitmap until its run ends; the table states what a
// cached page costs: bytes of pixels a page and a pixel, and the page-bitmap
// store's mapped bytes a page. The engine run also paints every cached bitmap
// once into a thumbnail cell, beside 32-bit copies of them, since the cache's
// pixel format is a trade between memory and painting time.
//
//   thumbnails [--runs N] [folder]      folder: scripts/make-bench-documents.sh
//                                       (without one: its documents, then the
//                                       long document in its "long" folder)
//   thumbnails --mode MODE folder       one measurement, printed as RESULT

#include "bench/thumbnails/BareMupdf.h"
#include "bench/thumbnails/EngineRun.h"
#include "bench/thumbnails/Measure.h"
#include "platform/viewer/MupdfContext.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PdfFiles(const std::string& folder)
{
    std::vector<std::string> files;
    const QDir dir(QString::fromStdString(folder));
    for (const QFileInfo& info :
         dir.entryInfoList({"*.pdf"}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.push_back(info.absoluteFilePath().toStdString());
    return files;
}

int RunMode(const std::string& mode, const std::vector<std::string>& files, int argc, char** argv)
{
    RunResult result;
    if (mode == "bare-default") {
        result = RunBareMupdf(files, 0);
    } else if (mode == "bare-bounded") {
        result = RunBareMupdf(files, MupdfContext::kStoreBytes);
    } else if (mode == "viewer") {
        result = RunViewerLayer(files);
    } else if (mode == "engine") {
        QApplication app(argc, argv);
        result = RunEngine(files);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::fputs(FormatResult(result).c_str(), stdout);
    return result.ok ? 0 : 1;
}

struct Row
{
    const char* label;
    RunResult best;
    bool measured = false;
};

void Keep(Row& row, const RunResult& r)
{
    if (r.ok &&
        (!row.measured || r.seconds - r.waitSeconds < row.best.seconds - row.best.waitSeconds)) {
        row.best = r;
        row.measured = true;
    }
}

// pdftoppm over every file, PPM files into a scratch folder (its cheapest
// output); pages counted by the bare run.
RunResult RunPdftoppm(const std::vector<std::string>& files, int pages)
{
    RunResult result;
    char scratch[] = "/tmp/folvane-bench-ppm-XXXXXX";
    if (!mkdtemp(scratch))
        return result;
    for (const std::string& file : files) {
        const ChildRun run =
            RunChild({"pdftoppm", "-r", "30", file, std::string(scratch) + "/p"}, false);
        if (!run.exitedOk && run.seconds == 0)
            return result;
        result.seconds += run.seconds;
        result.cpuSeconds += run.cpuSeconds;
        result.sysSeconds += run.sysSeconds;
        result.maxRssKb = std::max(result.maxRssKb, run.maxRssKb);
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
    }
    QDir(scratch).removeRecursively();
    result.pages = pages;
    result.ok = true;
    return result;
}


// Measures every mode over the PDF files of `folder`, `runs` times
// interleaved, and prints the table. False when the folder has no PDF files.
bool RunTable(const std::string& self, const std::string& folder, int runs)
{
    const std::vector<std::string> files = PdfFiles(folder);
    if (files.empty())
        return false;
    Row rows[] = {{"MuPDF bare, default store", {}},
                  {"MuPDF bare, bounded store", {}},
                  {"viewer library", {}},
                  {"engine (worker, callback)", {}},
                  {"pdftoppm -r 30", {}}};
    const char* modes[] = {"bare-default", "bare-bounded", "viewer", "engine"};
    // Interleaved, so that a busy moment of the machine spreads over all.
    for (int run = 0; run < runs; ++run) {
        for (int m = 0; m < 4; ++m) {
            const ChildRun child = RunChild({self, "--mode", modes[m], folder}, true);
            RunResult r;
            if (ParseResult(child.output, &r))
                Keep(rows[m], r);
        }
        if (rows[0].measured)
            Keep(rows[4], RunPdftoppm(files, rows[0].best.pages + rows[0].best.failed));
    }

    std::printf("%zu documents in %s, best of %d runs\n\n", files.size(), folder.c_str(), runs);
    std::printf("%-26s %5s %6s %7s %8s %6s %7s %6s %6s %8s %10s %11s\n", "", "pages", "failed",
                "wall s", "pages/s", "ratio", "cpu s", "ratio", "sys s", "peak MiB", "held B/pg",
                "growth B/pg");
    const double bare = rows[0].measured ? rows[0].best.seconds : 0;
    const double bareCpu = rows[0].measured ? rows[0].best.cpuSeconds : 0;
    for (const Row& row : rows) {
        if (!row.measured) {
            std::printf("%-26s  not measured\n", row.label);
            continue;
        }
        const RunResult& r = row.best;
        const double busy = r.seconds - r.waitSeconds;
        const int all = std::max(1, r.pages + r.failed);
        std::printf("%-26s %5d %6d %7.3f %8.1f %6.3f %7.3f %6.3f %6.3f %8.1f %10lld %11lld\n",
                    row.label, r.pages, r.failed, busy, all / busy, bare > 0 ? busy / bare : 0,
                    r.cpuSeconds, bareCpu > 0 ? r.cpuSeconds / bareCpu : 0, r.sysSeconds,
                    r.maxRssKb / 1024.0, r.heldBytes / all, r.rssGrowth / all);
    }
    if (rows[3].measured) {
        const RunResult& e = rows[3].best;
        std::printf("\nengine: %.3f s more waiting for the worker's first look (polls every "
                    "250 ms), estimated from the first report less one page's average time and "
                    "not counted above; with it the wall ratio is %.3f\n",
                    e.waitSeconds, bare > 0 ? e.seconds / bare : 0);
        const int all = std::max(1, e.pages);
        std::printf("engine: every bitmap kept; a cached page holds %lld bytes of pixels "
                    "(%.3f bytes a pixel), and the store maps %lld bytes a page\n",
                    e.heldBytes / all,
                    e.heldPixels > 0 ? static_cast<double>(e.heldBytes) / e.heldPixels : 0.0,
                    e.mappedBytes / all);
        std::printf("engine: releasing every instance at the end: %.1f ms\n",
                    e.releaseSeconds * 1e3);
        std::printf("engine: painting each cached bitmap once, smooth-scaled into a %d-pixel "
                    "cell on a 32-bit surface: %.1f us a page (%.1f us from 32-bit copies of "
                    "them)\n",
                    kThumbnailCell, e.paintSeconds * 1e6 / all, e.paintRgb32Seconds * 1e6 / all);
    }
    std::printf("ratio: wall or processor time / MuPDF bare with its default store; goals for "
                "the engine: 1.4 or less, 3 bytes a pixel or less\n\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    std::string mode;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            folder = argv[i];
    }
    if (!mode.empty()) {
        const std::vector<std::string> files = PdfFiles(folder);
        if (files.empty())
            return 2;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return RunMode(mode, files, argc, argv);
    }

    const std::vector<std::string> folders =
        folder.empty() ? std::vector<std::string>{FOLVANE_BENCH_DOCS, FOLVANE_BENCH_DOCS "/long"}
                       : std::vector<std::string>{folder};
    bool any = false;
    for (const std::string& f : folders)
        any = RunTable(argv[0], f, runs) || any;
    if (!any) {
        std::fprintf(stderr, "no PDF files in %s; make them with scripts/make-bench-documents.sh\n",
                     folders.front().c_str());
        return 2;
    }
    return 0;
}
