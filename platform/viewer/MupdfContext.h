#pragma once

// The renderer's contexts. One base context with lock functions and a bounded
// store serves nothing but cloning; every thread works in a clone of its own.
// Private to the viewer library.

#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
}

namespace MupdfContext {

// Resource-store bound of the base context (and so of every clone, which
// shares the store). The renderer's default of 256 MB let its peak memory
// grow far beyond what thumbnails need.
constexpr std::size_t kStoreBytes = std::size_t{64} << 20;

// Makes the base context when it does not exist yet. The calling thread
// becomes the owner of the base. Returns false when the renderer cannot start.
bool Init();

// The calling thread's context, cloned on first use; null when the renderer
// cannot start. Lives until the thread ends.
fz_context* ForThisThread();

// Called on the owner thread: clones spare contexts ahead of need, so that
// other threads take a ready clone instead of cloning for themselves.
void ReplenishSpares();

} // namespace MupdfContext
