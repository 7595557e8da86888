/*
 * Creates SDK objects by class id from one process-wide table that starts with the splitter,
 * merger and document-info classes. Every read or change of the table holds its mutex.
 * ScopedSdkClass swaps in another creator for its lifetime and puts back the one it replaced, so
 * scopes on one id must end in the reverse order of their start for the table to be restored.
 */
#include "platform/pdfsdk/SdkFactory.h"

#include "platform/pdfsdk/PdfDocumentInfo.h"
#include "platform/pdfsdk/PdfMerger.h"
#include "platform/pdfsdk/PdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"

#include <mutex>
#include <new>
#include <vector>

namespace pdfsdk {

namespace {

template <class T> HRESULT Make(std::shared_ptr<SdkObject>& out)
{
    try {
        // Only allocation failure becomes a code; other exceptions from the constructor pass on to
        // the caller.
        out = std::make_shared<T>();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

struct ClassEntry
{
    SdkGuid clsid;
    SdkCreator creator;
};

struct Registry
{
    std::mutex lock;
    std::vector<ClassEntry> classes{
        {CLSID_PdfSplitter, Make<PdfSplitter>},
        {CLSID_PdfMerger, Make<PdfMerger>},
        {CLSID_PdfDocumentInfo, Make<PdfDocumentInfo>},
    };

    ClassEntry* find(const SdkGuid& clsid)
    {
        for (auto& entry : classes)
            if (entry.clsid == clsid)
                return &entry;
        return nullptr;
    }
};

Registry& TheRegistry()
{
    // The registry is built on the first call, even when several threads reach it together.
    static Registry registry;
    return registry;
}

// Replaces the creator of `clsid` (an empty one removes the class) and
// returns the one it replaced.
SdkCreator Swap(const SdkGuid& clsid, SdkCreator creator)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    ClassEntry* entry = registry.find(clsid);
    SdkCreator previous;
    // An emptied entry stays in the table, and CreateSdkInstance then answers REGDB_E_CLASSNOTREG
    // for it.
    if (entry) {
        previous = std::move(entry->creator);
        entry->creator = std::move(creator);
    } else if (creator) {
        registry.classes.push_back({clsid, std::move(creator)});
    }
    return previous;
}

} // namespace

HRESULT CreateSdkInstance(const SdkGuid& clsid, std::shared_ptr<SdkObject>& out)
{
    out.reset();
    SdkCreator creator;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        // The creator is copied so that a Swap during the call cannot change it.
        if (ClassEntry* entry = registry.find(clsid))
            creator = entry->creator;
    }
    // Called without the lock: a creator may create other objects.
    if (!creator)
        return REGDB_E_CLASSNOTREG;
    return creator(out);
}

ScopedSdkClass::ScopedSdkClass(const SdkGuid& clsid, SdkCreator creator)
    : m_clsid(clsid), m_previous(Swap(clsid, std::move(creator)))
{}

ScopedSdkClass::~ScopedSdkClass()
{
    Swap(m_clsid, std::move(m_previous));
}

HRESULT EnterSdkApartment()
{
    // No apartment exists here; see the header.
    return S_OK;
}

void LeaveSdkApartment()
{
    // No apartment exists here; see the header.
}

} // namespace pdfsdk
