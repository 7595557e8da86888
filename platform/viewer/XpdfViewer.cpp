#include "platform/viewer/XpdfViewer.h"

#include "platform/viewer/MupdfContext.h"

extern "C" {
#include <mupdf/pdf.h>
}

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// Largest bitmap handed out (pixels): a page scaled beyond this is refused
// rather than allocated.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 27;

struct PageRecord
{
    fz_rect media{0, 0, 0, 0};
    // What a rendering shows: the crop box within the media box.
    fz_rect crop{0, 0, 0, 0};
    int rotation = 0;
};

// Letter size, the renderer's own choice for a page without a usable box.
constexpr fz_rect kDefaultMediaBox{0, 0, 612, 792};

std::mutex g_configMutex;
std::string g_configPath;

int NormaliseRotation(int degrees)
{
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    // The renderer rounds a rotation that is no quarter turn to the nearest
    // one; the record follows it so that boxes and bitmaps agree.
    degrees = (degrees + 45) / 90 * 90;
    return degrees == 360 ? 0 : degrees;
}

} // namespace

struct XpdfViewerObject
{
    // Held around every renderer call on doc; the document is used by one
    // thread at a time.
    std::mutex docLock;
    pdf_document* doc = nullptr;
    // The renderer keeps a map from page index to page object (see
    // LoadPageMap); it must be dropped before the document. With the map,
    // the object number of every page, from the walk of the tree.
    bool pageMap = false;
    std::vector<int> pageObjects;

    // Guards pages only, never held across a renderer call, so the page
    // queries never wait for a rendering.
    mutable std::mutex recordLock;
    std::vector<PageRecord> pages;

    int showPasswordDialog = 1;
    int hyperlinks = 1;
    int continuous = 1;
    int redraw = 1;
};

namespace {

void CloseDocumentLocked(fz_context* ctx, XpdfViewerObject* viewer)
{
    pdf_document* doc = viewer->doc;
    const bool pageMap = viewer->pageMap;
    viewer->doc = nullptr;
    viewer->pageMap = false;
    viewer->pageObjects.clear();
    if (!doc)
        return;
    fz_try(ctx)
    {
        if (pageMap)
            pdf_drop_page_tree(ctx, doc);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {}
}

// Opens path and, when it is encrypted, authenticates. Returns a result code;
// on PDF_OK *out holds the document.
int OpenDocument(fz_context* ctx, const char* path, const char* password, bool withPassword,
                 pdf_document** out)
{
    pdf_document* doc = nullptr;
    int rc = PDF_OK;
    fz_var(doc);
    fz_var(rc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, path);
        if (pdf_needs_password(ctx, doc)) {
            if (!withPassword)
                rc = PDF_LOAD_NEED_PASSWORD;
            else if (!pdf_authenticate_password(ctx, doc, password ? password : ""))
                rc = PDF_ERR_BAD_PASSWORD;
        }
    }
    fz_catch(ctx)
    {
        rc = PDF_ERR_DAMAGED;
    }
    if (rc != PDF_OK && doc) {
        fz_try(ctx)
        {
            pdf_drop_document(ctx, doc);
        }
        fz_catch(ctx) {}
        doc = nullptr;
    }
    *out = doc;
    return rc;
}

// The renderer takes the page count from the tree's root. Every page is an
// object of its own, so a count beyond the file's object table is damage; it
// is cut down to that table, or a small file with a broken count would hold
// records (and, above this layer, caches) for millions of pages.
bool CountPages(fz_context* ctx, pdf_document* doc, int* count)
{
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        *count = pdf_count_pages(ctx, doc);
        const int objects = pdf_xref_len(ctx, doc);
        if (*count > objects)
            *count = objects;
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok && *count >= 0;
}

// The crop box follows the renderer's rule for the page's bounds: the part
// of the media box inside the crop box, the whole media box without a
// usable crop box. A crop box that leaves less than a unit (or nothing) of
// the media box is rendered as a small square; the record is the unit square.
void SetRecord(fz_context* ctx, pdf_obj* mediaBox, pdf_obj* cropBox, pdf_obj* rotate,
               PageRecord* record)
{
    const fz_rect media = pdf_to_rect(ctx, mediaBox);
    record->media = fz_is_empty_rect(media) ? kDefaultMediaBox : media;
    const fz_rect crop = pdf_to_rect(ctx, cropBox);
    record->crop = fz_is_empty_rect(crop) ? record->media : fz_intersect_rect(record->media, crop);
    if (!(record->crop.x1 - record->crop.x0 >= 1) || !(record->crop.y1 - record->crop.y0 >= 1))
        record->crop = fz_unit_rect;
    record->rotation = NormaliseRotation(pdf_to_int(ctx, rotate));
}

// Reads one page's record through the renderer's own page lookup, which
// walks the tree from its root: right for any tree the renderer accepts, but
// slow for large documents. A page the tree does not give keeps the
// defaults; its rendering fails later.
void LookUpPageRecord(fz_context* ctx, pdf_document* doc, int index, PageRecord* record)
{
    record->media = kDefaultMediaBox;
    record->crop = kDefaultMediaBox;
    record->rotation = 0;
    fz_try(ctx)
    {
        pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
        SetRecord(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)),
                  pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox)),
                  pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)), record);
    }
    fz_catch(ctx) {}
}

// Deeper trees are left to the page-by-page lookup.
constexpr int kMaxTreeDepth = 64;

struct TreeFrame
{
    pdf_obj* node;
    pdf_obj* kids;
    int next;
    int count;
    pdf_obj* mediaBox; // inherited so far
    pdf_obj* cropBox;
    pdf_obj* rotate;
};

// One walk over the page tree in page order, carrying the inherited media box
// and rotation down; no page content is parsed. Fills records[0..count) and
// the object number of each leaf. The walk's state lives in the caller's
// frame (stack, *depth, *leaves), which the renderer's error jump leaves
// intact. False when the tree does not match the page count the renderer uses
// (more leaves, a cycle, too deep), or on any error.
bool WalkPageTreeInto(fz_context* ctx, pdf_document* doc, int count, PageRecord* records,
                      int* leafNumbers, TreeFrame* stack, int* depthOut, int* leavesOut)
{
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        if (!pdf_is_dict(ctx, root) || pdf_mark_obj(ctx, root))
            fz_throw(ctx, FZ_ERROR_GENERIC, "no page tree");
        pdf_obj* kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
        stack[0] = {root,
                    kids,
                    0,
                    pdf_array_len(ctx, kids),
                    pdf_dict_get(ctx, root, PDF_NAME(MediaBox)),
                    pdf_dict_get(ctx, root, PDF_NAME(CropBox)),
                    pdf_dict_get(ctx, root, PDF_NAME(Rotate))};
        *depthOut = 1;
        while (*depthOut > 0) {
            TreeFrame& top = stack[*depthOut - 1];
            if (top.next >= top.count) {
                pdf_unmark_obj(ctx, top.node);
                --*depthOut;
                continue;
            }
            pdf_obj* kid = pdf_array_get(ctx, top.kids, top.next++);
            if (!pdf_is_dict(ctx, kid))
                fz_throw(ctx, FZ_ERROR_GENERIC, "page tree entry is no dictionary");
            pdf_obj* mediaBox = pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
            pdf_obj* cropBox = pdf_dict_get(ctx, kid, PDF_NAME(CropBox));
            pdf_obj* rotate = pdf_dict_get(ctx, kid, PDF_NAME(Rotate));
            if (!mediaBox)
                mediaBox = top.mediaBox;
            if (!cropBox)
                cropBox = top.cropBox;
            if (!rotate)
                rotate = top.rotate;
            pdf_obj* kidKids = pdf_dict_get(ctx, kid, PDF_NAME(Kids));
            const bool isLeaf =
                pdf_name_eq(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)), PDF_NAME(Page)) ||
                !pdf_is_array(ctx, kidKids);
            if (isLeaf) {
                if (*leavesOut >= count)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "more pages than counted");
                SetRecord(ctx, mediaBox, cropBox, rotate, &records[*leavesOut]);
                leafNumbers[*leavesOut] = pdf_to_num(ctx, kid);
                ++*leavesOut;
                continue;
            }
            const int kidCount = pdf_array_len(ctx, kidKids);
            // Marked only when it also goes on the stack, where the caller
            // finds it to unmark.
            if (*depthOut >= kMaxTreeDepth || pdf_mark_obj(ctx, kid))
                fz_throw(ctx, FZ_ERROR_GENERIC, "page tree too deep or cyclic");
            stack[*depthOut] = {kid, kidKids, 0, kidCount, mediaBox, cropBox, rotate};
            ++*depthOut;
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Walks the tree (see WalkPageTreeInto); true when it gave exactly count
// pages.
bool WalkPageTree(fz_context* ctx, pdf_document* doc, int count, PageRecord* records,
                  int* leafNumbers)
{
    TreeFrame stack[kMaxTreeDepth];
    int depth = 0;
    int leaves = 0;
    const bool ok = WalkPageTreeInto(ctx, doc, count, records, leafNumbers, stack, &depth, &leaves);
    // Marks live in the objects themselves; an interrupted walk must not
    // leave any behind for the renderer to trip over.
    for (int i = 0; i < depth; ++i)
        pdf_unmark_obj(ctx, stack[i].node);
    return ok && leaves == count;
}

// True when the renderer's own lookup finds the same object for page index.
bool LookupAgrees(fz_context* ctx, pdf_document* doc, int index, int leafNumber)
{
    bool same = false;
    fz_var(same);
    fz_try(ctx)
    {
        same = pdf_to_num(ctx, pdf_lookup_page_obj(ctx, doc, index)) == leafNumber;
    }
    fz_catch(ctx) {}
    return same;
}

// Fills the records; true when the tree is sound: one walk gave exactly the
// pages the renderer counts, and its lookup agrees at both ends.
bool ReadPageRecords(fz_context* ctx, pdf_document* doc, std::vector<PageRecord>& pages,
                     std::vector<int>& leafNumbers)
{
    const int count = static_cast<int>(pages.size());
    if (count == 0)
        return false;
    // The walk must give the pages the renderer will load; first and last
    // are checked against its lookup, which reads the tree's counts.
    if (WalkPageTree(ctx, doc, count, pages.data(), leafNumbers.data()) &&
        LookupAgrees(ctx, doc, 0, leafNumbers.front()) &&
        LookupAgrees(ctx, doc, count - 1, leafNumbers.back()))
        return true;
    for (int i = 0; i < count; ++i)
        LookUpPageRecord(ctx, doc, i, &pages[static_cast<std::size_t>(i)]);
    return false;
}

// Without a map the renderer finds page n by walking the tree's kids from
// the first, so rendering every page of a flat tree of thousands costs time
// that grows with the square of the count (half the time of a 3,000-page
// document). The map makes each lookup direct. Only a tree the walk found
// sound gets one: on any other the renderer's own build may stop half way,
// and a half-filled map would answer wrongly; a failed build is dropped.
// The renderer's lookup through the map takes a reference to the page
// object that it never gives back; RenderBitmap gives it back.
bool LoadPageMap(fz_context* ctx, pdf_document* doc)
{
    bool loaded = false;
    fz_var(loaded);
    fz_try(ctx)
    {
        pdf_load_page_tree(ctx, doc);
        loaded = true;
    }
    fz_catch(ctx)
    {
        fz_try(ctx)
        {
            pdf_drop_page_tree(ctx, doc);
        }
        fz_catch(ctx) {}
    }
    return loaded;
}

int Load(XpdfViewerObject* viewer, const char16_t* path, const char* password, bool withPassword)
{
    if (!viewer || !path)
        return PDF_ERR_BAD_ARGUMENT;
    fz_context* ctx = MupdfContext::ForThisThread();
    if (!ctx)
        return PDF_ERR_NO_MEMORY;
    MupdfContext::ReplenishSpares();

    const QString widePath = QString::fromUtf16(path);
    const QFileInfo info(widePath);
    const QByteArray nativePath = QFile::encodeName(widePath);

    std::lock_guard docLock(viewer->docLock);
    CloseDocumentLocked(ctx, viewer);
    {
        std::lock_guard recordLock(viewer->recordLock);
        viewer->pages.clear();
    }
    if (!info.isFile() || !info.isReadable())
        return PDF_ERR_OPEN_FILE;

    pdf_document* doc = nullptr;
    int rc = OpenDocument(ctx, nativePath.constData(), password, withPassword, &doc);
    if (rc != PDF_OK)
        return rc;

    int count = 0;
    std::vector<PageRecord> pages;
    std::vector<int> leafNumbers;
    // A file that could be opened only by repairing it, and then has no
    // page, is what is left of a damaged one, not an empty document.
    if (!CountPages(ctx, doc, &count) || (count == 0 && pdf_was_repaired(ctx, doc))) {
        rc = PDF_ERR_DAMAGED;
    } else {
        try {
            pages.resize(static_cast<std::size_t>(count));
            leafNumbers.resize(static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            rc = PDF_ERR_NO_MEMORY;
        }
    }
    bool sound = false;
    if (rc == PDF_OK)
        sound = ReadPageRecords(ctx, doc, pages, leafNumbers);

    viewer->doc = doc;
    if (rc == PDF_OK && sound && LoadPageMap(ctx, doc)) {
        viewer->pageMap = true;
        viewer->pageObjects = std::move(leafNumbers);
    }
    if (rc != PDF_OK) {
        CloseDocumentLocked(ctx, viewer);
        return rc;
    }
    std::lock_guard recordLock(viewer->recordLock);
    viewer->pages = std::move(pages);
    return PDF_OK;
}

// Copies the page record; false for a bad page.
bool PageAt(const XpdfViewerObject* viewer, int page, PageRecord* out)
{
    if (!viewer)
        return false;
    std::lock_guard lock(viewer->recordLock);
    if (page < 1 || static_cast<std::size_t>(page) > viewer->pages.size())
        return false;
    *out = viewer->pages[static_cast<std::size_t>(page) - 1];
    return true;
}

enum class BoxCorner
{
    XMin,
    XMax,
    YMin,
    YMax
};

double BoxValue(PDFViewer viewer, int page, const char* box, BoxCorner corner)
{
    PageRecord record;
    if (!box || !PageAt(viewer, page, &record))
        return 0.0;
    fz_rect rect;
    if (std::strcmp(box, "media") == 0)
        rect = record.media;
    else if (std::strcmp(box, "crop") == 0)
        rect = record.crop;
    else
        return 0.0;
    switch (corner) {
    case BoxCorner::XMin:
        return rect.x0;
    case BoxCorner::XMax:
        return rect.x1;
    case BoxCorner::YMin:
        return rect.y0;
    case BoxCorner::YMax:
        return rect.y1;
    }
    return 0.0;
}

// Pixel memory handed out by pdfConvertPageToBitmap2. Every rendering
// thread keeps one buffer that it renders into again and again: memory it
// has touched before, so a page costs no fresh pages of the system's and no
// clearing of them. The caller makes its own copy and hands the pixels back
// with pdfFreeMemory, which returns the buffer to its thread. A rendering
// while the thread's buffer is still out (a second call before the first
// pixels came back) gets a block of its own, freed by pdfFreeMemory.
//
// The header sits in front of the pixels, so pdfFreeMemory, on any thread,
// finds it from the pointer alone.
struct alignas(64) PixelBlock
{
    enum State : int
    {
        Lent,   // the thread's buffer, handed out
        Idle,   // the thread's buffer, back and ready
        Orphan, // handed out while its thread ended: freed when it comes back
        Owned,  // a block of its own: freed when it comes back
    };
    std::atomic<int> state{Owned};
    std::size_t capacity = 0; // bytes of pixels after the header

    unsigned char* Pixels() { return reinterpret_cast<unsigned char*>(this + 1); }
    static PixelBlock* Of(void* pixels) { return static_cast<PixelBlock*>(pixels) - 1; }
};

// A buffer beyond this is not kept for the next page: one huge page would
// otherwise hold its memory for the rest of the thread's life.
constexpr std::size_t kMaxKeptBuffer = std::size_t{16} << 20;
// Buffers grow in these steps, so pages of slightly different sizes share
// one.
constexpr std::size_t kBufferStep = std::size_t{64} << 10;

PixelBlock* NewPixelBlock(std::size_t bytes, int state)
{
    const std::size_t capacity = (bytes + kBufferStep - 1) / kBufferStep * kBufferStep;
    void* memory = std::aligned_alloc(alignof(PixelBlock), sizeof(PixelBlock) + capacity);
    if (!memory)
        return nullptr;
    auto* block = new (memory) PixelBlock;
    block->state.store(state, std::memory_order_relaxed);
    block->capacity = capacity;
    return block;
}

void FreePixelBlock(PixelBlock* block)
{
    block->~PixelBlock();
    std::free(block);
}

struct ThreadBuffer
{
    PixelBlock* block = nullptr;
    ~ThreadBuffer()
    {
        // Pixels still out are freed by whoever hands them back.
        if (block && block->state.exchange(PixelBlock::Orphan, std::memory_order_acq_rel) ==
                         PixelBlock::Idle)
            FreePixelBlock(block);
    }
};

thread_local ThreadBuffer t_buffer;

// Pixel memory of at least `bytes` for one rendering on this thread, handed
// out (Lent or Owned); null when there is no memory.
PixelBlock* TakePixelBlock(std::size_t bytes)
{
    PixelBlock* own = t_buffer.block;
    // Only this thread turns its buffer from Idle to Lent; pdfFreeMemory
    // turns it back, with release order, once the caller is done with it.
    if (own && own->state.load(std::memory_order_acquire) == PixelBlock::Idle) {
        if (own->capacity >= bytes) {
            own->state.store(PixelBlock::Lent, std::memory_order_relaxed);
            return own;
        }
        t_buffer.block = nullptr;
        FreePixelBlock(own);
        own = nullptr;
    }
    if (!own && bytes <= kMaxKeptBuffer) {
        t_buffer.block = NewPixelBlock(bytes, PixelBlock::Lent);
        return t_buffer.block;
    }
    return NewPixelBlock(bytes, PixelBlock::Owned);
}

void GiveBackPixelBlock(PixelBlock* block)
{
    int lent = PixelBlock::Lent;
    if (!block->state.compare_exchange_strong(lent, PixelBlock::Idle, std::memory_order_release,
                                              std::memory_order_acquire))
        FreePixelBlock(block); // Owned, or Orphan
}

struct Bitmap
{
    PixelBlock* block = nullptr; // rows of `stride` bytes, 3 bytes a pixel
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Gives back the references to `pageObject` that loading its page took
// beyond `kept` (the page's own): the renderer's lookup through its page map
// takes one and never drops it, so every rendering would keep the page's
// dictionary alive past the document. Counting, rather than assuming, keeps
// this right for a renderer that does not take it.
void GiveBackLookupReferences(fz_context* ctx, pdf_obj* pageObject, int refsBefore, int kept)
{
    if (!pageObject)
        return;
    for (int extra = pdf_obj_refs(ctx, pageObject) - refsBefore - kept; extra > 0; --extra)
        pdf_drop_obj(ctx, pageObject);
}

// Renders one page into this thread's pixel memory as a 24-bit bitmap: B, G,
// R, rows padded to four bytes, the picture that of an RGB rendering on
// white. Without an alpha channel the renderer composes straight onto the
// opaque page, which is also cheaper than carrying alpha it would then have
// to drop. The page is turned by its own rotation, which the renderer applies
// in the page's transform. objectNumber: the page's object when the
// renderer has its page map, else 0. False on failure, with nothing handed
// out.
bool RenderBitmap(fz_context* ctx, pdf_document* doc, int index, int objectNumber, float scale,
                  Bitmap* out)
{
    fz_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    PixelBlock* block = nullptr;
    pdf_obj* pageObject = nullptr;
    int refsBefore = 0;
    bool ok = true;
    fz_var(page);
    fz_var(pixmap);
    fz_var(device);
    fz_var(block);
    fz_var(pageObject);
    fz_var(refsBefore);
    fz_var(ok);
    fz_try(ctx)
    {
        if (objectNumber > 0) {
            pageObject = pdf_load_object(ctx, doc, objectNumber);
            refsBefore = pdf_obj_refs(ctx, pageObject);
        }
        page = fz_load_page(ctx, &doc->super, index);
        // The page holds one reference of its own.
        GiveBackLookupReferences(ctx, pageObject, refsBefore, 1);
        refsBefore = -1;
        const fz_matrix ctm = fz_scale(scale, scale);
        const fz_irect bbox = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), ctm));
        const std::int64_t width = std::int64_t{bbox.x1} - bbox.x0;
        const std::int64_t height = std::int64_t{bbox.y1} - bbox.y0;
        if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels)
            fz_throw(ctx, FZ_ERROR_GENERIC, "unusable bitmap size");
        const std::int64_t stride = (width * 3 + 3) / 4 * 4;
        block = TakePixelBlock(static_cast<std::size_t>(stride * height));
        if (!block)
            fz_throw(ctx, FZ_ERROR_MEMORY, "no memory for the bitmap");
        // Written in place: the rows are the handed-out bitmap's.
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), static_cast<int>(width),
                                         static_cast<int>(height), nullptr, 0,
                                         static_cast<int>(stride), block->Pixels());
        pixmap->x = bbox.x0;
        pixmap->y = bbox.y0;
        fz_clear_pixmap_with_value(ctx, pixmap, 0xff);
        device = fz_new_draw_device(ctx, ctm, pixmap);
        fz_run_page(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
        out->width = static_cast<int>(width);
        out->height = static_cast<int>(height);
        out->stride = static_cast<int>(stride);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap); // leaves the pixels, which are ours
        fz_drop_page(ctx, page);
        // A page that failed to load holds none.
        if (refsBefore >= 0)
            GiveBackLookupReferences(ctx, pageObject, refsBefore, 0);
        pdf_drop_obj(ctx, pageObject);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    if (!ok) {
        if (block)
            GiveBackPixelBlock(block);
        return false;
    }
    out->block = block;
    return true;
}

} // namespace

int pdfInitLibrary(const char* configPath)
{
    {
        std::lock_guard lock(g_configMutex);
        g_configPath = configPath ? configPath : "";
    }
    if (MupdfContext::Init())
        MupdfContext::ReplenishSpares();
    return 0;
}

int pdfCreateViewer(PDFViewer* viewer, void* /*parentWindow*/)
{
    if (!viewer)
        return PDF_ERR_BAD_ARGUMENT;
    *viewer = nullptr;
    if (!MupdfContext::Init())
        return PDF_ERR_NO_MEMORY;
    MupdfContext::ReplenishSpares();
    *viewer = new (std::nothrow) XpdfViewerObject;
    return *viewer ? PDF_OK : PDF_ERR_NO_MEMORY;
}

void pdfDestroyViewer(PDFViewer viewer)
{
    if (!viewer)
        return;
    if (fz_context* ctx = MupdfContext::ForThisThread()) {
        std::lock_guard lock(viewer->docLock);
        CloseDocumentLocked(ctx, viewer);
    }
    delete viewer;
}

void pdfShowPasswordDialog(PDFViewer viewer, int show)
{
    if (viewer)
        viewer->showPasswordDialog = show;
}

int pdfLoadFileW(PDFViewer viewer, const char16_t* path)
{
    return Load(viewer, path, nullptr, false);
}

int pdfLoadFileWithPasswordW(PDFViewer viewer, const char16_t* path, const char* password)
{
    return Load(viewer, path, password, true);
}

void pdfEnableHyperlinks(PDFViewer viewer, int enable)
{
    if (viewer)
        viewer->hyperlinks = enable;
}

void pdfSetContinuousMode(PDFViewer viewer, int continuous)
{
    if (viewer)
        viewer->continuous = continuous;
}

void pdfEnableRedraw(PDFViewer viewer, int enable)
{
    if (viewer)
        viewer->redraw = enable;
}

int pdfGetNumPages(PDFViewer viewer)
{
    if (!viewer)
        return 0;
    std::lock_guard lock(viewer->recordLock);
    return static_cast<int>(viewer->pages.size());
}

int pdfGetPageRotation(PDFViewer viewer, int page)
{
    PageRecord record;
    return PageAt(viewer, page, &record) ? record.rotation : 0;
}

double pdfGetPageBoxXMin(PDFViewer viewer, int page, const char* box)
{
    return BoxValue(viewer, page, box, BoxCorner::XMin);
}

double pdfGetPageBoxXMax(PDFViewer viewer, int page, const char* box)
{
    return BoxValue(viewer, page, box, BoxCorner::XMax);
}

double pdfGetPageBoxYMin(PDFViewer viewer, int page, const char* box)
{
    return BoxValue(viewer, page, box, BoxCorner::YMin);
}

double pdfGetPageBoxYMax(PDFViewer viewer, int page, const char* box)
{
    return BoxValue(viewer, page, box, BoxCorner::YMax);
}

int pdfConvertPageToBitmap2(PDFViewer viewer, int page, double dpi, int /*mode*/,
                            XpdfBitmapHeader* header, void** pixels)
{
    if (pixels)
        *pixels = nullptr;
    if (!viewer || !header || !pixels || header->biSize != sizeof(XpdfBitmapHeader))
        return PDF_ERR_BAD_ARGUMENT;
    if (!(dpi > 0.0) || dpi > 7200.0)
        return PDF_ERR_BAD_ARGUMENT;
    PageRecord record;
    if (!PageAt(viewer, page, &record))
        return PDF_ERR_BAD_PAGE;
    fz_context* ctx = MupdfContext::ForThisThread();
    if (!ctx)
        return PDF_ERR_NO_MEMORY;

    Bitmap bitmap;
    {
        std::lock_guard lock(viewer->docLock);
        if (!viewer->doc)
            return PDF_ERR_BAD_ARGUMENT;
        const auto index = static_cast<std::size_t>(page) - 1;
        const int objectNumber =
            index < viewer->pageObjects.size() ? viewer->pageObjects[index] : 0;
        if (!RenderBitmap(ctx, viewer->doc, page - 1, objectNumber, static_cast<float>(dpi / 72.0),
                          &bitmap))
            return PDF_ERR_DAMAGED;
    }
    const std::size_t bytes = std::size_t(bitmap.stride) * std::size_t(bitmap.height);

    header->biWidth = bitmap.width;
    header->biHeight = -bitmap.height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = 0;
    header->biSizeImage = static_cast<std::uint32_t>(bytes);
    const auto pelsPerMeter = static_cast<std::int32_t>(dpi / 0.0254 + 0.5);
    header->biXPelsPerMeter = pelsPerMeter;
    header->biYPelsPerMeter = pelsPerMeter;
    header->biClrUsed = 0;
    header->biClrImportant = 0;
    *pixels = bitmap.block->Pixels();
    return PDF_OK;
}

int pdfGetRotate(PDFViewer /*viewer*/)
{
    return 0;
}

void pdfFreeMemory(void* pixels)
{
    if (pixels)
        GiveBackPixelBlock(PixelBlock::Of(pixels));
}
