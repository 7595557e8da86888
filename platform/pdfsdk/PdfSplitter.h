#pragma once

#include "platform/pdfsdk/IPdfSplitter.h"

#include <cstdint>
#include <memory>

namespace pdfsdk {

class CopySource;

// The splitter over libqpdf.
class PdfSplitter : public SdkObjectOf<IPdfSplitter>
{
public:
    // The only option: all listed pages of one `SplitPages` call go, in list
    // order, into one part file. It is also in force before any
    // `SetSplitOption`. Other values are refused with E_INVALIDARG.
    static constexpr std::int32_t kOnePartPerCall = 1;

    PdfSplitter();
    ~PdfSplitter() override;

    HRESULT SetSplitOption(std::int32_t option) override;

    // Part files carry no encryption, each shared resource
    // once, the pages' annotations (links between pages of the same part
    // keep leading to them; a link to a page of the source left out names
    // that page for the merger, see PageOrigins.h) and their form fields. A part that fails
    // half-way is removed; the folder is not created here. All pages in order of a sound file
    // without encryption make a byte copy of the file.
    HRESULT SplitPages(const QString& sourcePath, const QString& pages, const QString& outputFolder,
                       const QString& password, SdkArray& partFiles) override;

private:
    // Sources stay open between calls while their file is unchanged: a merge
    // meets the same file again after another one (pages of a book with a
    // report between them), and reading a large file anew costs more than
    // writing its part. The parts written are handed to a merger on this
    // thread as pages of their sources (see PartHandOff), which keeps each
    // source open until the merger has taken its parts; the splitter lets
    // go of its sources when a merge begins and when it goes.
    std::shared_ptr<CopySource> Source(const QString& path, const QString& password);

    std::int32_t m_option = kOnePartPerCall;
    int m_nextPart = 1;
};

} // namespace pdfsdk
