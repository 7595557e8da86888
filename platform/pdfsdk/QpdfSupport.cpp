/*
 * Holds the pieces the libqpdf objects share: a path as file-system bytes, a comparable stamp of a
 * file's identity and change times, opening a document with its password tried in several
 * encodings, the PDF version read from its text, and turning an escaped exception into a logged
 * result code. CodeOfCurrentException rethrows the active exception to sort it by type, so it
 * works only inside a catch block.
 */
#include "platform/pdfsdk/QpdfSupport.h"

#include "platform/pdfsdk/FileBlockSource.h"

#include <QFile>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QUtil.hh>

#include <spdlog/spdlog.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace pdfsdk {

namespace {

bool IsAscii(const std::string& s)
{
    // Masking the top bit works for signed and unsigned char alike; every byte of a multi-byte
    // UTF-8 sequence has it set.
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

HRESULT CodeOfErrno(int err)
{
    switch (err) {
    case ENOENT:
        return E_FILE_NOT_FOUND;
    case ENOTDIR:
        return E_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ACCESSDENIED;
    case ENOMEM:
        return E_OUTOFMEMORY;
    case ENOSPC:
    case EIO:
    case EFBIG:
        return E_WRITE_FAULT;
    default:
        return E_FAIL;
    }
}

} // namespace

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::optional<FileStamp> StampOf(const QString& path)
{
    struct stat st
    {};
    if (::stat(NativePath(path).c_str(), &st) != 0)
        return std::nullopt;
    // Seconds and nanoseconds become one integer, so stamps differ for changes within one second;
    // for example, 5 s and 7 ns give 5000000007.
    auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

std::unique_ptr<QPDF> OpenPdf(const QString& path, const QString& password)
{
    const std::string native = NativePath(path);
    const std::string utf8 = password.toStdString();
    std::vector<std::string> candidates{utf8};
    if (!IsAscii(utf8)) {
        // Older encryption takes passwords in PDFDocEncoding, and some
        // writers got the encoding wrong; the first attempt stays UTF-8.
        for (auto& other : QUtil::possible_repaired_encodings(utf8))
            if (std::find(candidates.begin(), candidates.end(), other) == candidates.end())
                candidates.push_back(other);
    }
    // Only a password error moves on to the next candidate. Any other error, or a password error
    // on the last candidate, reaches the caller, so i never passes the end. An ASCII password is
    // tried once.
    for (size_t i = 0;; ++i) {
        auto pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        try {
            pdf->processInputSource(std::make_shared<FileBlockSource>(native),
                                    candidates[i].c_str());
            return pdf;
        } catch (const QPDFExc& e) {
            if (e.getErrorCode() != qpdf_e_password || i + 1 == candidates.size())
                throw;
        }
    }
}

PDFVersion VersionOf(QPDF& pdf)
{
    // "major.minor", both plain decimal numbers.
    const std::string text = pdf.getPDFVersion();
    const size_t dot = text.find('.');
    auto number = [](const std::string& digits, int& value) {
        // Allowing at most four digits keeps stoi within int and rejects signs and spaces;
        // anything else falls back to libqpdf's own parse. For example, "1.7" gives 1 and 7, while
        // "1.7.2" fails on "7.2" and falls back.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        value = std::stoi(digits);
        return true;
    };
    int major = 0;
    int minor = 0;
    if (dot == std::string::npos || !number(text.substr(0, dot), major) ||
        !number(text.substr(dot + 1), minor))
        return pdf.getVersionAsPDFVersion();
    return PDFVersion(major, minor, pdf.getExtensionLevel());
}

HRESULT CodeOfCurrentException(const char* operation)
{
    HRESULT code = E_FAIL;
    std::string what;
    try {
        throw;
    } catch (const QPDFExc& e) {
        what = e.what();
        switch (e.getErrorCode()) {
        case qpdf_e_password:
            code = E_INVALID_PASSWORD;
            break;
        case qpdf_e_damaged_pdf:
        case qpdf_e_pages:
            code = E_BAD_FORMAT;
            break;
        default:
            code = E_FAIL;
            break;
        }
    } catch (const QPDFSystemError& e) {
        what = e.what();
        code = CodeOfErrno(e.getErrno());
    } catch (const std::bad_alloc&) {
        what = "out of memory";
        code = E_OUTOFMEMORY;
    } catch (const SdkError& e) {
        what = e.what();
        code = e.code();
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown error";
    }
    // The code is cast to unsigned so a failure code prints as eight hex digits rather than as a
    // negative number.
    spdlog::warn("PDF SDK: {} failed (0x{:08X}): {}", operation, static_cast<std::uint32_t>(code),
                 what);
    return code;
}

} // namespace pdfsdk
