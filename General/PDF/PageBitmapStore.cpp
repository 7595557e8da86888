#include "General/PDF/PageBitmapStore.h"

#include "platform/os/OsMemoryBlock.h"

#include <limits>
#include <new>

namespace {

// Huge pages come in 2 MiB on the machines this runs on; blocks of their own
// are rounded to that.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Each bitmap's pixels start on a cache line.
constexpr std::size_t kAlign = 64;

std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

struct PageBitmapStore::Block
{
    PageBitmapStore* store;
    unsigned char* base;
    std::size_t size;
    std::size_t used = 0;   // bytes cut so far
    std::size_t live = 0;   // bitmaps alive
};

// In front of each bitmap's pixels, within the block: what its release needs.
struct alignas(kAlign) PageBitmapStore::Slice
{
    Block* block;
    std::size_t pixelBytes;
};

PageBitmapStore::~PageBitmapStore()
{
    // Bitmaps still alive keep their blocks; only an empty one goes.
    std::lock_guard lock(m_mutex);
    if (m_filling && m_filling->live == 0)
        FreeBlockLocked(m_filling);
    m_filling = nullptr;
}

PageBitmapStore::Block* PageBitmapStore::NewBlockLocked(std::size_t bytes)
{
    const std::size_t size = RoundUp(bytes, kHugePage);
    void* base = OsMapBlock(size, bytes > kBlockBytes ? kHugePage : kBlockBytes, true);
    if (!base)
        return nullptr;
    auto* block = new (std::nothrow) Block{this, static_cast<unsigned char*>(base), size};
    if (!block) {
        OsUnmapBlock(base, size);
        return nullptr;
    }
    ++m_usage.blocks;
    m_usage.mappedBytes += size;
    return block;
}

void PageBitmapStore::FreeBlockLocked(Block* block)
{
    OsUnmapBlock(block->base, block->size);
    --m_usage.blocks;
    m_usage.mappedBytes -= block->size;
    delete block;
}

QImage PageBitmapStore::NewBitmap(int width, int height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (width <= 0 || height <= 0 || depth <= 0 || depth % 8 != 0)
        return QImage();
    const auto bytesPerLine = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth / 8);
    if (bytesPerLine > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        static_cast<std::size_t>(height) >
            (std::numeric_limits<std::size_t>::max() / 2) / bytesPerLine)
        return QImage();
    const std::size_t pixelBytes = bytesPerLine * static_cast<std::size_t>(height);
    const std::size_t sliceBytes = sizeof(Slice) + RoundUp(pixelBytes, kAlign);

    Slice* slice = nullptr;
    {
        std::lock_guard lock(m_mutex);
        Block* block = nullptr;
        if (sliceBytes > kBlockBytes) {
            block = NewBlockLocked(sliceBytes); // one of its own
        } else {
            if (m_filling && m_filling->size - m_filling->used < sliceBytes) {
                // Full. A block nobody holds any more starts over; one still
                // held is left to its bitmaps.
                if (m_filling->live == 0)
                    m_filling->used = 0;
                else
                    m_filling = nullptr;
            }
            if (!m_filling)
                m_filling = NewBlockLocked(kBlockBytes);
            block = m_filling;
        }
        if (!block)
            return QImage();
        slice = new (block->base + block->used) Slice{block, pixelBytes};
        block->used += sliceBytes;
        ++block->live;
        ++m_usage.bitmaps;
        m_usage.pixelBytes += pixelBytes;
    }
    QImage image(reinterpret_cast<uchar*>(slice + 1), width, height,
                 static_cast<qsizetype>(bytesPerLine), format, ReleaseSlice, slice);
    if (image.isNull())
        ReleaseSlice(slice);
    return image;
}

void PageBitmapStore::ReleaseSlice(void* info)
{
    auto* slice = static_cast<Slice*>(info);
    Block* block = slice->block;
    PageBitmapStore* store = block->store;
    std::lock_guard lock(store->m_mutex);
    --store->m_usage.bitmaps;
    store->m_usage.pixelBytes -= slice->pixelBytes;
    if (--block->live > 0)
        return;
    if (block == store->m_filling)
        block->used = 0;
    else
        store->FreeBlockLocked(block);
}

PageBitmapStore::Usage PageBitmapStore::GetUsage() const
{
    std::lock_guard lock(m_mutex);
    return m_usage;
}

PageBitmapStore& GetPageBitmapStore()
{
    // Never destroyed: bitmaps may outlive every other static object (a
    // cache torn down at exit), and each needs its store to give itself back.
    static PageBitmapStore* store = new PageBitmapStore;
    return *store;
}
