#include "platform/pdfsdk/PdfMerger.h"

#include "platform/pdfsdk/PageCopier.h"
#include "platform/pdfsdk/PageOrigins.h"
#include "platform/pdfsdk/PartHandOff.h"
#include "platform/pdfsdk/QpdfSupport.h"
#include "platform/pdfsdk/ResourceDeduplicator.h"

#include <QRandomGenerator>

#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <numeric>
#include <optional>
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
    // allowed, as no choice speaks of them. A PDF file's annotation
    // permission also lets a reader fill in forms, so it is withheld when
    // filling in forms is.
    writer.setR6EncryptionParameters(
        user.c_str(), owner.c_str(),
        /*allow_accessibility=*/true,
        /*allow_extract=*/p.allowCopying,
        /*allow_assemble=*/true,
        /*allow_annotate_and_form=*/p.allowAnnotation && p.allowFillingForms,
        /*allow_form_filling=*/p.allowFillingForms,
        /*allow_modify_other=*/true, p.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none,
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
        // No more splits come for this merge: the splitters let go of their
        // sources, and only those of parts handed over stay open, until the
        // output is written.
        PartHandOff& handOff = PartHandOff::Instance();
        handOff.ReleaseSources();

        // The inputs stay open until the output is written: their stream
        // data is read only then.
        std::vector<std::shared_ptr<CopySource>> inputs;
        {
            auto out = std::make_shared<QPDF>();
            out->emptyPDF();
            PageCopier copier(*out);
            for (const QString& path : paths) {
                // A part just written by a splitter is taken as the pages of
                // its source; parts of one source then share what they
                // share in the output too.
                if (std::optional<HandedPart> part = handOff.Take(path)) {
                    copier.RaiseVersion(part->version);
                    copier.SetOrigin(part->sourceId);
                    copier.Append(*part->source, part->pages);
                    inputs.push_back(std::move(part->source));
                    continue;
                }
                // A file read back carries the marks of its part.
                inputs.push_back(std::make_shared<CopySource>(OpenPdf(path, {})));
                CopySource& input = *inputs.back();
                std::vector<int> all(input.Pages().size());
                std::iota(all.begin(), all.end(), 0);
                copier.SetOrigin({});
                copier.Append(input, all);
            }
            // Links between parts, then no private key is left.
            ResolveRemoteLinks(*out);
            DeduplicateResources(*out);

            const std::string native = NativePath(outputPath);
            QPDFWriter writer(*out, native.c_str());
            writer.setMinimumPDFVersion(copier.SourceVersion());
            writer.setObjectStreamMode(qpdf_o_generate);
            if (m_protection)
                SetEncryption(writer, *m_protection);
            writer.write();
        }
    } catch (...) {
        return CodeOfCurrentException("MergeFiles");
    }
    return S_OK;
}

} // namespace pdfsdk
