#pragma once

#include "platform/pdfsdk/SdkObject.h"

namespace pdfsdk {

// Tells about one PDF file.
class IPdfDocumentInfo : public SdkObject
{
public:
    static constexpr SdkGuid kIid = {
        0xF1DC602A, 0x7817, 0x34C4, {0x92, 0x26, 0x3C, 0xF3, 0xD4, 0xA8, 0x3E, 0xAE}};

    // Loads `path`, opened with `password` (empty for none).
    virtual HRESULT LoadFromFile(const QString& path, const QString& password) = 0;

    // Whether copying the loaded file's content needs a password that the
    // file was not loaded with. E_UNEXPECTED before a successful load.
    virtual HRESULT IsCopyRestricted(bool& restricted) = 0;
};

} // namespace pdfsdk
