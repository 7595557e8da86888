#pragma once

// Internal to this folder.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdfsdk {

// A document that pages are copied from, with what the copier needs to know
// of it as a whole, learnt once: a source serves every part made of it, and
// each of these facts costs a walk over all its pages or names.
//
// Everything is read on first use. Changes the copier makes to the pages in
// memory (their own trimmed resources, links given their destination) leave
// the facts true.
class CopySource
{
public:
    explicit CopySource(std::shared_ptr<QPDF> pdf);

    QPDF& Pdf() const { return *m_pdf; }
    const std::shared_ptr<QPDF>& Document() const { return m_pdf; }

    // The pages in order, each with the attributes it inherits from the page
    // tree on itself (the tree does not come along).
    const std::vector<QPDFPageObjectHelper>& Pages();
    // Where each page object stands among them, from 0.
    const std::map<QPDFObjGen, int>& PageIndex();
    // True when pages share a resource dictionary, or one of its sub-
    // dictionaries, so that each page may drag in resources it never uses.
    bool PagesShareResources();
    // Gives the page `index` (from 0) resources of its own that hold only
    // what its content uses; once per page.
    void TrimResources(int index);

    // The form helper of the document: it reads every field and annotation
    // once, when first asked about one.
    QPDFAcroFormDocumentHelper& Forms();

    // What the named destination `name` (a name or a string) of this
    // document leads to: its value in the catalog's /Dests (for a name) or
    // the /Dests name tree (for a string); null when the document has none
    // of that name or its names cannot be read.
    QPDFObjectHandle NamedDestination(QPDFObjectHandle name);

private:
    std::shared_ptr<QPDF> m_pdf;
    std::optional<std::vector<QPDFPageObjectHelper>> m_pages;
    std::optional<std::map<QPDFObjGen, int>> m_pageIndex;
    std::optional<bool> m_sharesResources;
    std::set<int> m_trimmed;
    std::optional<QPDFAcroFormDocumentHelper> m_forms;
    std::optional<std::unordered_map<std::string, QPDFObjectHandle>> m_treeNames;
    std::optional<QPDFObjectHandle> m_dictNames;
};

} // namespace pdfsdk
