#pragma once

#include <QImage>

#include <cstddef>
#include <mutex>

// The memory of the kept page bitmaps. A thumbnail's bitmap is larger than
// the allocator's mapping threshold, so a bitmap of its own would map, fault
// in and later unmap memory of its own for every page. The store cuts the
// bitmaps of every instance out of a few large blocks instead (one mapping
// for many pages, huge pages where the system gives them).
//
// A bitmap holds its block: a block goes back to the system when the last
// bitmap cut from it is gone, whichever instance it came from, so pages of
// two documents may share a block and each stays valid while it lives. Room
// freed inside a block is not used again until the whole block is free; the
// block being filled then starts over from its beginning.
//
// Blocks are kBlockBytes long and aligned to kBlockBytes, so two bitmaps
// share a block exactly when their pixel addresses divided by kBlockBytes
// are equal. A bitmap larger than a block gets a block of its own.
//
// Thread-safe: bitmaps are made and released on any thread.
class PageBitmapStore
{
public:
    static constexpr std::size_t kBlockBytes = std::size_t{16} << 20;

    PageBitmapStore() = default;
    ~PageBitmapStore();
    PageBitmapStore(const PageBitmapStore&) = delete;
    PageBitmapStore& operator=(const PageBitmapStore&) = delete;

    // A bitmap of `width` x `height` pixels in `format` (a whole number of
    // bytes a pixel) whose rows follow each other without padding
    // (bytesPerLine = width * bytes a pixel). Its pixels are not cleared: the
    // caller writes all of them. Copies share the pixels; the last one gives
    // them back. A null image when the size is unusable or there is no
    // memory.
    QImage NewBitmap(int width, int height, QImage::Format format);

    struct Usage
    {
        std::size_t blocks = 0;      // blocks mapped
        std::size_t mappedBytes = 0; // their bytes
        std::size_t bitmaps = 0;     // bitmaps alive
        std::size_t pixelBytes = 0;  // their pixel bytes
    };
    Usage GetUsage() const;

private:
    struct Block;
    struct Slice;
    static void ReleaseSlice(void* slice);
    Block* NewBlockLocked(std::size_t bytes);
    void FreeBlockLocked(Block* block);

    mutable std::mutex m_mutex;
    Block* m_filling = nullptr; // the block new bitmaps are cut from
    Usage m_usage;
};

// The store of the page caches, one for the process.
PageBitmapStore& GetPageBitmapStore();
