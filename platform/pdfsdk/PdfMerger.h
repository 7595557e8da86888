#pragma once

#include "platform/pdfsdk/IPdfMerger.h"

#include <optional>

namespace pdfsdk {

// The merger over libqpdf.
class PdfMerger : public SdkObjectOf<IPdfMerger>
{
public:
    // Later merges are written with 256-bit AES (revision 6). An empty owner
    // password is replaced by a random one: with an empty owner password
    // anyone could open the file as its owner and every restriction would be
    // void.
    HRESULT SetOutputProtection(const SdkProtection& protection) override;

    // The input files are opened without a password; parts that a splitter
    // of this process has just written are taken in memory, as the pages of
    // their sources, while the part files and the sources are unchanged. The output keeps their annotations and form
    // fields (fields renamed where names clash), leads links between parts
    // of one source to the first page made from their target, and packs its
    // objects into object streams.
    HRESULT MergeFiles(const std::optional<SdkArray>& files, const QString& outputPath) override;

private:
    std::optional<SdkProtection> m_protection;
};

} // namespace pdfsdk
