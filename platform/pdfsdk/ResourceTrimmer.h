#pragma once

// Internal to this folder.

#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <string>
#include <string_view>

namespace pdfsdk {

// Adds every name that the content stream text `content` holds as a name
// (not inside a string or a comment) to `names`, in the form dictionary keys
// have ("/F1"; "#20" and the like decoded). A name used as a resource is
// always among them; other names may be too. False when the text cannot be
// read with certainty: an unterminated string, or an inline image, whose
// data is not text.
//
// Example: "/F1 10 Tf (/F2) Tj /Im#31 Do % /F3" gives /F1 and /Im1.
bool CollectContentNames(std::string_view content, std::set<std::string>& names);

// Gives `page` a resource dictionary of its own that keeps, of its fonts,
// images, graphics states, colour spaces, patterns, shadings and property
// lists, only those its content names. Shared resource dictionaries stay as
// they are. Much faster than parsing the content into objects. False, with
// the page unchanged, when that is not certain: content that cannot be read
// or scanned, or a form it draws that takes its resources from the page.
// Throws what libqpdf throws.
bool TrimUnusedResources(QPDFObjectHandle page);

} // namespace pdfsdk
