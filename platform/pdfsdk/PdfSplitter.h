#pragma once

#include "platform/pdfsdk/IPdfSplitter.h"

namespace pdfsdk {

// The splitter over libqpdf.
class PdfSplitter : public SdkObjectOf<IPdfSplitter>
{
public:
    // The only option: all listed pages of one `SplitPages` call go, in list
    // order, into one part file. It is also in force before any
    // `SetSplitOption`. Other values are refused with E_INVALIDARG.
    static constexpr std::int32_t kOnePartPerCall = 1;

    HRESULT SetSplitOption(std::int32_t option) override;

    // The source is opened for this call only and released as soon as its
    // part is written. Part files carry no encryption, each shared resource
    // once, the pages' annotations (links between pages of the same part
    // keep leading to them) and their form fields. A part that fails half-way
    // is removed; the folder is not created here. All pages in order of a
    // sound file without encryption make a byte copy of the file.
    HRESULT SplitPages(const QString& sourcePath, const QString& pages, const QString& outputFolder,
                       const QString& password, SdkArray& partFiles) override;

private:
    std::int32_t m_option = kOnePartPerCall;
    int m_nextPart = 1;
};

} // namespace pdfsdk
