#pragma once

// Internal to this folder.

#include <qpdf/QPDF.hh>

namespace pdfsdk {

// Makes the references to identical copies of one resource (a font program,
// an image, a font and its descriptor, a graphics state ...) lead to a single
// copy, so the writer writes it once. Part files of one source each carry
// their own copy of what their pages share; joined, the copies would all be
// written. Pages, annotations and fields are never merged. Returns the number
// of copies dropped.
int DeduplicateResources(QPDF& pdf);

} // namespace pdfsdk
