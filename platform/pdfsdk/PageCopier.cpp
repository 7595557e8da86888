#include "platform/pdfsdk/PageCopier.h"

#include "platform/pdfsdk/PageOrigins.h"
#include "platform/pdfsdk/QpdfSupport.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <optional>
#include <set>

namespace pdfsdk {

namespace {

// An indirect handle for `h`, made in `owner` when it is direct.
QPDFObjectHandle Indirect(QPDF& owner, QPDFObjectHandle h)
{
    return h.isIndirect() ? h : owner.makeIndirectObject(h);
}

// Links that name their destination look it up in the source's catalog,
// which does not come along: they are given the destination itself.
void ResolveNamedLinks(CopySource& source, QPDFObjectHandle annots)
{
    for (auto annot : annots.aitems()) {
        if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link"))
            continue;
        QPDFObjectHandle holder = annot;
        std::string key = "/Dest";
        QPDFObjectHandle action = annot.getKey("/A");
        if (!annot.hasKey("/Dest") && action.isDictionary() &&
            action.getKey("/S").isNameAndEquals("/GoTo")) {
            holder = action;
            key = "/D";
        }
        QPDFObjectHandle dest = holder.getKey(key);
        if (!dest.isName() && !dest.isString())
            continue;
        try {
            QPDFObjectHandle resolved = source.NamedDestination(dest);
            // A name may also lead to a dictionary whose /D holds the
            // destination; LaTeX's hyperref writes that form.
            if (resolved.isDictionary())
                resolved = resolved.getKey("/D");
            if (resolved.isArray())
                holder.replaceKey(key, resolved.isIndirect() ? resolved : resolved.shallowCopy());
        } catch (const std::exception&) {
            // A damaged destination: the link keeps its name and leads nowhere.
        }
    }
}

struct CopiedPage
{
    QPDFObjectHandle source;
    QPDFObjectHandle copy;
    QPDFObjectHandle firstCopy; // for a repeated page: its first copy
};

} // namespace

PageCopier::PageCopier(QPDF& out) : m_out(out), m_outPages(out), m_outForms(out) {}

void PageCopier::Append(CopySource& copySource, const std::vector<int>& pageIndices)
{
    QPDF& source = copySource.Pdf();
    m_version.updateIfGreater(VersionOf(source));

    const std::vector<QPDFPageObjectHelper>& all = copySource.Pages();
    if (copySource.PagesShareResources())
        for (int index : pageIndices)
            copySource.TrimResources(index);

    // 1. Copy the pages without their annotations, so that every kept page
    //    has its copy before any annotation that points at it is copied:
    //    references to pages not yet copied would otherwise become null.
    std::vector<CopiedPage> copied;
    std::map<QPDFObjGen, QPDFObjectHandle>& firstCopies = m_firstCopies[&source];
    for (int index : pageIndices) {
        QPDFObjectHandle page = all.at(index).getObjectHandle();
        auto first = firstCopies.find(page.getObjGen());
        if (first != firstCopies.end()) {
            QPDFObjectHandle copy =
                QPDFPageObjectHelper(first->second).shallowCopyPage().getObjectHandle();
            m_outPages.addPage(QPDFPageObjectHelper(copy), false);
            copied.push_back({page, copy, first->second});
            continue;
        }
        QPDFObjectHandle annots = page.getKey("/Annots");
        page.removeKey("/Annots");
        QPDFObjectHandle copy = m_out.copyForeignObject(page);
        if (!annots.isNull())
            page.replaceKey("/Annots", annots);
        if (!m_origin.empty())
            MarkOrigin(copy, m_origin, index); // a repeat's copy takes it along
        m_outPages.addPage(QPDFPageObjectHelper(copy), false);
        firstCopies.emplace(page.getObjGen(), copy);
        copied.push_back({page, copy, {}});
    }

    // 2. Copy the annotations. Form fields go through the form helpers, which
    //    bring the fields and their shared resources along.
    QPDFAcroFormDocumentHelper& sourceForms = copySource.Forms();
    const bool forms = sourceForms.hasAcroForm();
    // Links to pages left out are marked in the source for as long as they
    // are copied: the source serves later calls too.
    std::vector<QPDFObjectHandle> marked;
    struct Unmark
    {
        std::vector<QPDFObjectHandle>& marked;
        ~Unmark()
        {
            try {
                UnmarkRemoteLinks(marked);
            } catch (const std::exception&) {
                // Only after a failed copy, whose source is closed.
            }
        }
    } unmark{marked};
    for (auto& page : copied) {
        const bool repeat = page.firstCopy.isInitialized();
        QPDFObjectHandle from = repeat ? page.firstCopy : page.source;
        QPDFObjectHandle annots = from.getKey("/Annots");
        if (!annots.isArray() || annots.getArrayNItems() == 0)
            continue;
        if (!repeat) {
            ResolveNamedLinks(copySource, annots);
            if (!m_origin.empty())
                MarkRemoteLinks(annots, m_origin, copySource.PageIndex(), firstCopies, marked);
        }
        if (forms) {
            if (repeat)
                m_outForms.fixCopiedAnnotations(page.copy, from, m_outForms);
            else
                m_outForms.fixCopiedAnnotations(page.copy, from, sourceForms);
        } else if (repeat) {
            // Private copies of the first copy's annotations.
            auto own = QPDFObjectHandle::newArray();
            for (auto& annot : annots.aitems()) {
                if (!annot.isDictionary())
                    continue;
                auto dup = annot.shallowCopy();
                if (dup.hasKey("/P"))
                    dup.replaceKey("/P", page.copy);
                own.appendItem(m_out.makeIndirectObject(dup));
            }
            page.copy.replaceKey("/Annots", own);
        } else if (annots.isIndirect()) {
            page.copy.replaceKey("/Annots", m_out.copyForeignObject(annots));
        } else {
            // Item by item: making the whole array indirect in the source
            // costs more than copying it.
            auto own = QPDFObjectHandle::newArray();
            for (auto& annot : annots.aitems())
                own.appendItem(m_out.copyForeignObject(Indirect(source, annot)));
            page.copy.replaceKey("/Annots", own);
        }
    }
}

} // namespace pdfsdk
