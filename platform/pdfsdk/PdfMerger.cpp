#include "platform/pdfsdk/PdfMerger.h"

#include "platform/pdfsdk/PageCopier.h"
#include "platform/pdfsdk/PartHandOff.h"
#include "platform/pdfsdk/QpdfSupport.h"
#include "platform/pdfsdk/ResourceDeduplicator.h"

#include <QRandomGenerator>

#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace pdfsdk {

namespace {

QString RandomPassword()
{
    QByteArray bytes(24, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64());
}

void SetEncryption(QPDFWriter& writer, const SdkProtection& p)
{
    // Revision 6 takes passwords as UTF-8.
    const std::string user = p.userPassword.toStdString();
    const std::string owner = p.ownerPassword.toStdString();
    // The choices govern printing, annotating, filling in forms and copying;
    // access for assistive technology, assembling and other changes stay
    // allowed, as no choice speaks of them.
    writer.setR6EncryptionParameters(user.c_str(), owner.c_str(),
                                     /*allow_accessibility=*/true,
                                     /*allow_extract=*/p.allowCopying,
                                     /*allow_assemble=*/true,
                                     /*allow_annotate_and_form=*/p.allowAnnotation,
                                     /*allow_form_filling=*/p.allowFillingForms,
                                     /*allow_modify_other=*/true,
                                     p.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none,
                                     /*encrypt_metadata_aes=*/true);
}

} // namespace

HRESULT PdfMerger::SetOutputProtection(const SdkProtection& protection)
{
    m_protection = protection;
    if (m_protection->ownerPassword.isEmpty())
        m_protection->ownerPassword = RandomPassword();
    return S_OK;
}

HRESULT PdfMerger::MergeFiles(const std::optional<SdkArray>& files, const QString& outputPath)
{
    if (!files || files->elements.isEmpty())
        return E_INVALIDARG;
    QStringList paths;
    for (const QVariant& element : files->elements) {
        if (element.typeId() != QMetaType::QString)
            return E_INVALIDARG;
        paths.append(element.toString());
    }

    try {
        // No more splits come for this merge: the sources the splitters keep
        // open would only add to what the merge holds.
        PartHandOff& handOff = PartHandOff::Instance();
        handOff.ReleaseSources();

        // The inputs stay open until the output is written: their stream
        // data is read only then.
        std::vector<std::shared_ptr<QPDF>> inputs;
        std::set<const QPDF*> used;
        QPDF out;
        out.emptyPDF();
        PageCopier copier(out);
        for (const QString& path : paths) {
            // A part just written by a splitter is taken as it is in memory.
            // A document is appended once only: a second time, its pages
            // would already have their copies.
            std::optional<HandedPart> handed = handOff.Take(path);
            if (handed && used.insert(handed->pdf.get()).second) {
                copier.RaiseVersion(handed->version);
                inputs.push_back(std::move(handed->pdf));
            } else {
                inputs.push_back(OpenPdf(path, {}));
            }
            QPDF& input = *inputs.back();
            std::vector<int> all(input.getAllPages().size());
            std::iota(all.begin(), all.end(), 0);
            copier.Append(input, all);
        }
        DeduplicateResources(out);

        const std::string native = NativePath(outputPath);
        QPDFWriter writer(out, native.c_str());
        writer.setMinimumPDFVersion(copier.SourceVersion());
        writer.setObjectStreamMode(qpdf_o_generate);
        if (m_protection)
            SetEncryption(writer, *m_protection);
        writer.write();
    } catch (...) {
        return CodeOfCurrentException("MergeFiles");
    }
    return S_OK;
}

} // namespace pdfsdk
