#pragma once

// Shared pieces of the objects over libqpdf. Internal to this folder.

#include "platform/pdfsdk/SdkTypes.h"

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pdfsdk {

// The path as the file system's bytes.
std::string NativePath(const QString& path);

// What tells one state of a file from another: which file it is, its size and
// the times of its last change. Two equal stamps mean the same file, not
// written in between.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of `path` (links followed); nullopt when it cannot be read.
std::optional<FileStamp> StampOf(const QString& path);

// Opens `path` with `password` (empty for none). A password that does not
// match as UTF-8 is also tried in the other encodings that older writers used
// for it. Throws what libqpdf throws.
std::unique_ptr<QPDF> OpenPdf(const QString& path, const QString& password);

// The PDF version of `pdf`, as getVersionAsPDFVersion gives it, without the
// regular expression that one builds on every call.
PDFVersion VersionOf(QPDF& pdf);

// Turns the exception being handled into a result code and logs it with
// `operation`. Call only from inside a catch block.
HRESULT CodeOfCurrentException(const char* operation);

} // namespace pdfsdk
