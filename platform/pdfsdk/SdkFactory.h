#pragma once

#include "platform/pdfsdk/SdkObject.h"

#include <functional>
#include <memory>

namespace pdfsdk {

// Makes one new object of a class; returns its result code and, on success,
// the object in `out`.
using SdkCreator = std::function<HRESULT(std::shared_ptr<SdkObject>& out)>;

// Creates an object of the class `clsid`. REGDB_E_CLASSNOTREG for a class
// that is not known. Safe from any thread.
HRESULT CreateSdkInstance(const SdkGuid& clsid, std::shared_ptr<SdkObject>& out);

// Creates an object of `clsid` and asks it for the interface `I`: the result
// of the creation when that fails, E_NOINTERFACE when the object lacks `I`.
template <class I> HRESULT CreateSdkObject(const SdkGuid& clsid, std::shared_ptr<I>& out)
{
    out.reset();
    std::shared_ptr<SdkObject> object;
    HRESULT hr = CreateSdkInstance(clsid, object);
    if (Failed(hr))
        return hr;
    if (!object)
        return E_UNEXPECTED;
    void* iface = nullptr;
    hr = object->QueryInterface(I::kIid, &iface);
    if (Failed(hr))
        return hr;
    if (iface == nullptr)
        return E_NOINTERFACE;
    // Shares ownership of the whole object, points at its interface.
    out = std::shared_ptr<I>(object, static_cast<I*>(iface));
    return S_OK;
}

// Puts `creator` in place of the class `clsid` (known or not) for the life of
// the object, then restores what was there. Used to stand fakes in.
class ScopedSdkClass
{
public:
    ScopedSdkClass(const SdkGuid& clsid, SdkCreator creator);
    ~ScopedSdkClass();
    ScopedSdkClass(const ScopedSdkClass&) = delete;
    ScopedSdkClass& operator=(const ScopedSdkClass&) = delete;

private:
    SdkGuid m_clsid;
    SdkCreator m_previous;
};

// The SDK objects need no apartment here: entering one always succeeds and
// leaving does nothing. Kept so the callers' order of steps stays visible.
HRESULT EnterSdkApartment();
void LeaveSdkApartment();

} // namespace pdfsdk
