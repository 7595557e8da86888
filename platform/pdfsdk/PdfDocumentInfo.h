#pragma once

#include "platform/pdfsdk/IPdfDocumentInfo.h"

namespace pdfsdk {

// The document-information object over libqpdf. The file is read when it is
// loaded and released at once; only the answer is kept.
class PdfDocumentInfo : public SdkObjectOf<IPdfDocumentInfo>
{
public:
    HRESULT LoadFromFile(const QString& path, const QString& password) override;

    // Restricted when the file forbids extracting its content and was not
    // loaded with its owner password (which lifts every restriction).
    HRESULT IsCopyRestricted(bool& restricted) override;

private:
    bool m_loaded = false;
    bool m_copyRestricted = false;
};

} // namespace pdfsdk
