#pragma once

#include "platform/pdfsdk/SdkObject.h"

namespace pdfsdk {

// Writes chosen pages of a PDF file into part files.
class IPdfSplitter : public SdkObject
{
public:
    static constexpr SdkGuid kIid = {
        0xA34864F8, 0x7125, 0x3999, {0x91, 0xC6, 0x2E, 0x6D, 0xBE, 0x5A, 0xD5, 0x42}};

    // Chooses how `SplitPages` lays the pages out into part files.
    virtual HRESULT SetSplitOption(std::int32_t option) = 0;

    // Writes the pages `pages` ("1,2,3": decimal numbers from 1, joined by
    // commas, repeats allowed) of `sourcePath`, opened with `password` (empty
    // for none), in list order into part files in `outputFolder`, and names
    // them in `partFiles` (a string array), in order.
    virtual HRESULT SplitPages(const QString& sourcePath, const QString& pages,
                               const QString& outputFolder, const QString& password,
                               SdkArray& partFiles) = 0;
};

} // namespace pdfsdk
