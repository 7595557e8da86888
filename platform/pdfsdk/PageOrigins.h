#pragma once

// Links between pages that a split puts into different part files.
// Internal to this folder.
//
// Each page of a part carries a private key naming the source page it was
// made from, and a link whose target page is not in the part carries a
// private key naming that source page. The merger, once it has all pages,
// points such links at the first output page made from their target and
// strips the keys. Parts read back from their files carry the keys too.

#include "platform/pdfsdk/QpdfSupport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

namespace pdfsdk {

// A name for one state of a source file: the file and its stamp, or its path
// when the stamp could not be read.
std::string SourceIdOf(const QString& path, const FileStamp& stamp);

// Marks `copy` as made from page `index` (from 0) of the source `sourceId`.
void MarkOrigin(QPDFObjectHandle copy, const std::string& sourceId, int index);

// Gives the links of `annots` (annotations of a page of the source
// `sourceId`) whose explicit destination is a page of the source that is not
// among `keptPages` the key naming that page. The dictionaries changed are
// added to `changed`, for `UnmarkRemoteLinks` once they have been copied.
void MarkRemoteLinks(QPDFObjectHandle annots, const std::string& sourceId,
                     const std::map<QPDFObjGen, int>& sourcePageIndex,
                     const std::map<QPDFObjGen, QPDFObjectHandle>& keptPages,
                     std::vector<QPDFObjectHandle>& changed);

// Takes the keys `MarkRemoteLinks` gave off the source again.
void UnmarkRemoteLinks(std::vector<QPDFObjectHandle>& changed);

// Points every marked link of `out` at the first page made from its target;
// one whose target is not in `out` stays as it was, leading nowhere. Takes
// every private key off the pages and links.
void ResolveRemoteLinks(QPDF& out);

} // namespace pdfsdk
