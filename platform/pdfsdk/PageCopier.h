#pragma once

// Copies pages between documents with their annotations and form fields.
// Internal to this folder.

#include "platform/pdfsdk/CopySource.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pdfsdk {

// Appends pages of source documents to one output document.
//
// Objects that several pages of one source share (fonts, images, resource
// dictionaries) are copied once, also over several `Append` calls of that
// source; links between the copied pages lead to the copies, and form fields
// come along (renamed where their names clash with fields already in the
// output). A page copied twice becomes two pages with contents and resources
// shared and annotations of their own.
//
// Stream data is read from a source only when the output is written: every
// source must stay open until then.
class PageCopier
{
public:
    explicit PageCopier(QPDF& out);

    // Appends the pages `pageIndices` (from 0, in that order, repeats allowed)
    // of `source`. Changes `source` in memory only (inherited attributes are
    // pushed to its pages, shared resource dictionaries trimmed per page,
    // links that name their destination given it); `source` must not be
    // written afterwards. Named destinations are looked up in `source` only.
    void Append(CopySource& source, const std::vector<int>& pageIndices);

    // The pages that `Append` copies from now on are marked as pages of the
    // source `sourceId`, and their links to pages it leaves out keep naming
    // their target (see PageOrigins.h). Empty for none.
    void SetOrigin(std::string sourceId) { m_origin = std::move(sourceId); }

    // The highest PDF version of the sources appended so far.
    const PDFVersion& SourceVersion() const { return m_version; }

    // Counts `version` among the sources' versions: a document in memory may
    // stand for a file written with a higher one than its own.
    void RaiseVersion(const PDFVersion& version) { m_version.updateIfGreater(version); }

private:
    QPDF& m_out;
    QPDFPageDocumentHelper m_outPages;
    QPDFAcroFormDocumentHelper m_outForms;
    PDFVersion m_version;
    std::string m_origin;
    // Of each source: its pages copied so far and their first copies.
    std::map<const QPDF*, std::map<QPDFObjGen, QPDFObjectHandle>> m_firstCopies;
};

} // namespace pdfsdk
