#pragma once

// Shared pieces of the objects over libqpdf. Internal to this folder.

#include "platform/pdfsdk/SdkTypes.h"

#include <qpdf/QPDF.hh>

#include <memory>
#include <string>

namespace pdfsdk {

// The path as the file system's bytes.
std::string NativePath(const QString& path);

// Opens `path` with `password` (empty for none). A password that does not
// match as UTF-8 is also tried in the other encodings that older writers used
// for it. Throws what libqpdf throws.
std::unique_ptr<QPDF> OpenPdf(const QString& path, const QString& password);

// Turns the exception being handled into a result code and logs it with
// `operation`. Call only from inside a catch block.
HRESULT CodeOfCurrentException(const char* operation);

} // namespace pdfsdk
