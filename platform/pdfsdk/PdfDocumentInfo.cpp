#include "platform/pdfsdk/PdfDocumentInfo.h"

#include "platform/pdfsdk/QpdfSupport.h"

namespace pdfsdk {

HRESULT PdfDocumentInfo::LoadFromFile(const QString& path, const QString& password)
{
    m_loaded = false;
    m_copyRestricted = false;
    try {
        std::unique_ptr<QPDF> pdf = OpenPdf(path, password);
        // libqpdf answers the permissions the same whichever password opened
        // the file, so the owner password is looked at here.
        m_copyRestricted =
            pdf->isEncrypted() && !pdf->ownerPasswordMatched() && !pdf->allowExtractAll();
        m_loaded = true;
    } catch (...) {
        return CodeOfCurrentException("LoadFromFile");
    }
    return S_OK;
}

HRESULT PdfDocumentInfo::IsCopyRestricted(bool& restricted)
{
    if (!m_loaded) {
        restricted = false;
        return E_UNEXPECTED;
    }
    restricted = m_copyRestricted;
    return S_OK;
}

} // namespace pdfsdk
