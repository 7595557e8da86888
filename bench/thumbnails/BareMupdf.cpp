/*
 * Renders every page of each listed file with MuPDF and reports counts, times and memory in a
 * RunResult. RunBareMupdf builds one context whose store is sized by storeBytes, silences warnings
 * and errors, and registers the document handlers. For each file, RenderFile opens the document
 * through OpenDocument, then renders its pages in order through RenderPage, adding each page to
 * either pages or failed. Times and memory are read around that loop only.
 */
#include "bench/thumbnails/BareMupdf.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace {

void Quiet(void*, const char*) {}

// One page to a pixmap that is dropped at once; false when it failed.
bool RenderPage(fz_context* ctx, fz_document* doc, int index)
{
    // 30/72 turns page units into pixels at 30 dpi: a page 612 units wide comes out about 255
    // pixels wide.
    const fz_matrix ctm = fz_scale(30.0f / 72.0f, 30.0f / 72.0f);
    fz_pixmap* pixmap = nullptr;
    bool ok = true;
    // fz_var keeps these locals valid after MuPDF's error jump, so the drop and the flag see the
    // values set inside fz_try.
    fz_var(pixmap);
    fz_var(ok);
    fz_try(ctx)
    {
        pixmap = fz_new_pixmap_from_page_number(ctx, doc, index, ctm, fz_device_rgb(ctx), 0);
    }
    fz_always(ctx)
    {
        // fz_always runs on success and on error alike, so the pixmap is dropped either way.
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Returns null when opening or counting fails, and drops a document that opened but could not be
// counted.
fz_document* OpenDocument(fz_context* ctx, const char* path, int* count)
{
    fz_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path);
        *count = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx)
    {
        fz_drop_document(ctx, doc);
        doc = nullptr;
    }
    return doc;
}

// Renders every page of one file; counts into *pages and *failed.
void RenderFile(fz_context* ctx, const char* path, int* pages, int* failed)
{
    int count = 0;
    fz_document* doc = OpenDocument(ctx, path, &count);
    // A file that cannot be opened adds to neither pages nor failed.
    if (!doc)
        return;
    for (int i = 0; i < count; ++i)
        ++*(RenderPage(ctx, doc, i) ? pages : failed);
    fz_drop_document(ctx, doc);
}

} // namespace

RunResult RunBareMupdf(const std::vector<std::string>& files, std::size_t storeBytes)
{
    RunResult result;
    fz_context* ctx =
        fz_new_context(nullptr, nullptr, storeBytes ? storeBytes : std::size_t{FZ_STORE_DEFAULT});
    if (!ctx)
        return result;
    fz_set_warning_callback(ctx, Quiet, nullptr);
    fz_set_error_callback(ctx, Quiet, nullptr);
    fz_register_document_handlers(ctx);
    // Measurement starts after context setup, so creating the context is not counted.
    const long long rssBefore = CurrentRssBytes();
    const double start = Now();
    const double cpuStart = CpuSeconds();
    const double sysStart = SystemSeconds();
    for (const std::string& file : files)
        RenderFile(ctx, file.c_str(), &result.pages, &result.failed);
    result.seconds = Now() - start;
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.sysSeconds = SystemSeconds() - sysStart;
    result.rssGrowth = CurrentRssBytes() - rssBefore;
    fz_drop_context(ctx);
    result.maxRssKb = PeakRssKb();
    // A run whose every page failed is still ok; only a missing context leaves ok false.
    result.ok = true;
    return result;
}
