/*
 * Caches facts about a source PDF that the page copier asks for repeatedly; each is computed on
 * first request and kept in an optional member. Pages is the base: PageIndex, PagesShareResources
 * and TrimResources all go through it, so the page list is built once, with inherited attributes
 * pushed onto each page. Named destinations come from the catalog's /Dests dictionary, or from a
 * map filled once from the /Dests name tree.
 */
#include "platform/pdfsdk/CopySource.h"

#include "platform/pdfsdk/ResourceTrimmer.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

namespace pdfsdk {

CopySource::CopySource(std::shared_ptr<QPDF> pdf) : m_pdf(std::move(pdf)) {}

const std::vector<QPDFPageObjectHelper>& CopySource::Pages()
{
    if (!m_pages) {
        QPDFPageDocumentHelper pages(*m_pdf);
        // Copies attributes such as /Resources or /MediaBox that a page inherits from the page
        // tree onto the page itself, so that a page copied alone keeps them.
        pages.pushInheritedAttributesToPage();
        m_pages = pages.getAllPages();
    }
    return *m_pages;
}

const std::map<QPDFObjGen, int>& CopySource::PageIndex()
{
    if (!m_pageIndex) {
        m_pageIndex.emplace();
        const auto& pages = Pages();
        for (size_t i = 0; i < pages.size(); ++i)
            m_pageIndex->emplace(QPDFObjectHandle(pages[i].getObjectHandle()).getObjGen(),
                                 static_cast<int>(i));
    }
    return *m_pageIndex;
}

bool CopySource::PagesShareResources()
{
    if (!m_sharesResources) {
        std::set<QPDFObjGen> seen;
        auto shared = [&seen](QPDFObjectHandle h) {
            // Returns true only for an indirect object already met on an earlier page or key;
            // direct objects never count.
            return h.isIndirect() && !seen.insert(h.getObjGen()).second;
        };
        auto scan = [&] {
            for (const auto& page : Pages()) {
                QPDFObjectHandle h = page.getObjectHandle();
                auto resources = h.getKey("/Resources");
                if (!resources.isDictionary())
                    continue;
                // Checks the resource dictionary itself, then each of its entries such as /Font or
                // /XObject, and stops at the first repeat.
                if (shared(resources))
                    return true;
                for (const auto& key : resources.getKeys())
                    if (shared(resources.getKey(key)))
                        return true;
            }
            return false;
        };
        m_sharesResources = scan();
    }
    return *m_sharesResources;
}

void CopySource::TrimResources(int index)
{
    QPDFPageObjectHelper page = Pages().at(index);
    // at() throws on a bad index before anything is recorded, and the set makes a second call for
    // the same page do nothing.
    if (!m_trimmed.insert(index).second)
        return;
    try {
        // The quick scan first; libqpdf's full parse where the scan cannot
        // be sure.
        if (!TrimUnusedResources(page.getObjectHandle()))
            page.removeUnreferencedResources();
    } catch (const std::exception&) {
        // Contents that cannot be parsed keep all their resources.
    }
}

QPDFAcroFormDocumentHelper& CopySource::Forms()
{
    if (!m_forms)
        m_forms.emplace(*m_pdf);
    return *m_forms;
}

QPDFObjectHandle CopySource::NamedDestination(QPDFObjectHandle name)
{
    QPDFObjectHandle found;
    try {
        if (name.isName()) {
            if (!m_dictNames)
                m_dictNames = m_pdf->getRoot().getKey("/Dests");
            // getKeyIfDict gives null when the catalog has no /Dests dictionary.
            found = m_dictNames->getKeyIfDict(name.getName());
        } else if (name.isString()) {
            if (!m_treeNames) {
                // The whole tree once: a lookup would walk it from its root
                // for every link.
                m_treeNames.emplace();
                QPDFObjectHandle tree = m_pdf->getRoot().getKey("/Names").getKeyIfDict("/Dests");
                if (tree.isDictionary()) {
                    for (const auto& [key, value] : QPDFNameTreeObjectHelper(tree, *m_pdf))
                        m_treeNames->emplace(key, value); // the first of a name wins
                }
            }
            auto it = m_treeNames->find(name.getUTF8Value());
            if (it != m_treeNames->end())
                found = it->second;
        }
    } catch (const std::exception&) {
        // A damaged tree: what was read before the damage still serves.
    }
    return found.isInitialized() ? found : QPDFObjectHandle::newNull();
}

} // namespace pdfsdk
