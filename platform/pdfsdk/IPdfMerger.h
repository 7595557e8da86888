#pragma once

#include "platform/pdfsdk/SdkObject.h"

#include <optional>

namespace pdfsdk {

// Password protection of a merged file. A permission that is false may only
// be used by a reader who gives the owner password.
struct SdkProtection
{
    QString userPassword; // empty: anyone may open the file
    QString ownerPassword;
    bool allowPrinting = true;
    bool allowAnnotation = true;
    bool allowFillingForms = true;
    bool allowCopying = true;
};

// Joins PDF files into one.
class IPdfMerger : public SdkObject
{
public:
    static constexpr SdkGuid kIid = {
        0x22C3F7CA, 0xE6B3, 0x3937, {0xA0, 0x2C, 0x4C, 0x6A, 0xDD, 0xD0, 0x71, 0x11}};

    // Protects the files that `MergeFiles` writes from now on.
    virtual HRESULT SetOutputProtection(const SdkProtection& protection) = 0;

    // Writes `outputPath` from the pages of the files that `files` names (an
    // array of string variants), in array order. The file is complete and
    // closed when the call returns. Without files (no array, or an empty one)
    // nothing is written and the call fails.
    virtual HRESULT MergeFiles(const std::optional<SdkArray>& files, const QString& outputPath) = 0;
};

} // namespace pdfsdk
