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
        // No more splits come for this merge: the sources the splitters keep
        // open would only add to what the merge holds.
        PartHandOff& handOff = PartHandOff::Instance();
        handOff.ReleaseSources();

        // The inputs stay open until the output is written: their stream
        // data is read only then.
        std::shared_ptr<QPDF> out;
        std::vector<std::shared_ptr<CopySource>> inputs;
        {
            // A part just written by a splitter is taken as it is in memory.
            // A document is appended once only: a second time, its pages
            // would already have their copies.
            std::set<const CopySource*> used;
            auto handed = [&](const QString& path) {
                std::optional<HandedPart> part = handOff.Take(path);
                if (part && !used.insert(part->pdf.get()).second)
                    part.reset();
                return part;
            };

            // A first part that holds nothing but its pages becomes the
            // output itself, with the other parts appended to it: its pages
            // need no copy.
            PDFVersion firstVersion;
            qsizetype next = 0;
            std::optional<HandedPart> first = handed(paths.front());
            if (first && first->pagesOnly) {
                out = first->pdf->Document();
                firstVersion = first->version;
                next = 1;
            } else {
                out = std::make_shared<QPDF>();
                out->emptyPDF();
            }
            PageCopier copier(*out);
            copier.RaiseVersion(firstVersion);

            for (qsizetype i = next; i < paths.size(); ++i) {
                std::optional<HandedPart> part = i == 0 ? std::move(first) : handed(paths[i]);
                std::string byteCopyOf;
                if (part) {
                    if (!part->pagesOnly)
                        byteCopyOf = part->sourceId;
                    copier.RaiseVersion(part->version);
                    inputs.push_back(std::move(part->pdf));
                } else {
                    inputs.push_back(std::make_shared<CopySource>(OpenPdf(paths[i], {})));
                }
                CopySource& input = *inputs.back();
                std::vector<int> all(input.Pages().size());
                std::iota(all.begin(), all.end(), 0);
                const size_t before = out->getAllPages().size();
                copier.Append(input, all);
                if (!byteCopyOf.empty()) {
                    const std::vector<QPDFObjectHandle>& pages = out->getAllPages();
                    for (size_t p = before; p < pages.size(); ++p)
                        MarkOrigin(pages[p], byteCopyOf, static_cast<int>(p - before));
                }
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
