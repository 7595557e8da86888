#include "platform/viewer/MupdfContext.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace MupdfContext {
namespace {

// Spares kept ready: the user-interface thread owns the base, the page worker
// is the usual second thread, and a benchmark or test may add one more.
constexpr std::size_t kSpareContexts = 2;

// A lock of the renderer. It is taken around every store and glyph-cache
// access, millions of times a run, held briefly (the longest: one glyph's
// rendering under the font lock) and nearly always free, so its cost is that
// of its atomic operations: one exchange to take it and a plain release
// store to give it back, where a mutex needs a second atomic operation. A
// waiter spins a little, then yields its time slice until the holder is done.
class RendererLock
{
public:
    void lock()
    {
        int spins = 0;
        while (m_taken.exchange(true, std::memory_order_acquire)) {
            while (m_taken.load(std::memory_order_relaxed)) {
                if (++spins < kSpinsBeforeYield)
                    Pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { m_taken.store(false, std::memory_order_release); }

private:
    static constexpr int kSpinsBeforeYield = 100;
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::atomic<bool> m_taken{false};
};

RendererLock g_rendererLocks[FZ_LOCK_MAX];

void LockRenderer(void*, int lock)
{
    g_rendererLocks[lock].lock();
}

void UnlockRenderer(void*, int lock)
{
    g_rendererLocks[lock].unlock();
}

// Damaged files make the renderer chatty; failures reach callers as result
// codes instead.
void Quiet(void*, const char*) {}

struct Base
{
    // Guards every use of the base context. The base is only ever cloned, so
    // a clone made under this mutex never races with work on the base.
    std::mutex mutex;
    fz_context* ctx = nullptr;
    std::thread::id owner;
    std::vector<fz_context*> spares;
};

// Never destroyed: threads may end (and drop their clones) during static
// destruction, after a destroyed base would be gone. Reachable, so not a leak.
Base& TheBase()
{
    static Base* base = new Base;
    return *base;
}

fz_context* CloneLocked(Base& base)
{
    fz_context* ctx = fz_clone_context(base.ctx);
    if (ctx) {
        fz_set_warning_callback(ctx, Quiet, nullptr);
        fz_set_error_callback(ctx, Quiet, nullptr);
    }
    return ctx;
}

struct ThreadContext
{
    fz_context* ctx = nullptr;
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};

thread_local ThreadContext t_context;

} // namespace

bool Init()
{
    Base& base = TheBase();
    std::lock_guard lock(base.mutex);
    if (base.ctx)
        return true;
    fz_locks_context locks{nullptr, LockRenderer, UnlockRenderer};
    base.ctx = fz_new_context(nullptr, &locks, kStoreBytes);
    if (!base.ctx)
        return false;
    fz_set_warning_callback(base.ctx, Quiet, nullptr);
    fz_set_error_callback(base.ctx, Quiet, nullptr);
    base.owner = std::this_thread::get_id();
    return true;
}

void ReplenishSpares()
{
    Base& base = TheBase();
    std::lock_guard lock(base.mutex);
    if (!base.ctx || base.owner != std::this_thread::get_id())
        return;
    while (base.spares.size() < kSpareContexts) {
        fz_context* ctx = CloneLocked(base);
        if (!ctx)
            return;
        base.spares.push_back(ctx);
    }
}

fz_context* ForThisThread()
{
    if (t_context.ctx)
        return t_context.ctx;
    if (!Init())
        return nullptr;
    Base& base = TheBase();
    bool isOwner = false;
    {
        std::lock_guard lock(base.mutex);
        isOwner = base.owner == std::this_thread::get_id();
        if (!isOwner && !base.spares.empty()) {
            // The usual road for another thread: a clone made earlier on the
            // owner thread, handed over.
            t_context.ctx = base.spares.back();
            base.spares.pop_back();
        } else {
            t_context.ctx = CloneLocked(base);
        }
    }
    if (isOwner)
        ReplenishSpares();
    return t_context.ctx;
}

} // namespace MupdfContext
