#pragma once

#include "platform/pdfsdk/SdkTypes.h"

namespace pdfsdk {

// Base of every SDK object: it hands out the interfaces it offers by their
// identifiers. Objects are shared; an interface pointer stays valid while the
// object lives.
class SdkObject
{
public:
    virtual ~SdkObject() = default;

    // Sets `*out` to the interface `iid` and returns S_OK, or sets it to null
    // and returns E_NOINTERFACE when the object does not offer it.
    virtual HRESULT QueryInterface(const SdkGuid& iid, void** out) = 0;
};

// An object offering exactly the one interface `I` (which names its
// identifier as `I::kIid`).
template <class I> class SdkObjectOf : public I
{
public:
    HRESULT QueryInterface(const SdkGuid& iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == I::kIid) {
            *out = static_cast<I*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
};

} // namespace pdfsdk
