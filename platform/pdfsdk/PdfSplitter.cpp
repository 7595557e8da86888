#include "platform/pdfsdk/PdfSplitter.h"

#include "platform/pdfsdk/PageCopier.h"
#include "platform/pdfsdk/PageOrigins.h"
#include "platform/pdfsdk/PartHandOff.h"
#include "platform/pdfsdk/QpdfSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDFWriter.hh>

#include <fmt/format.h>

#include <iterator>
#include <limits>
#include <vector>

namespace pdfsdk {

namespace {

// Parses "1,2,3" into page numbers from 1. Only decimal digits and single
// commas between numbers; false for anything else, for 0 and on overflow.
bool ParsePageList(const QString& text, std::vector<int>& pages)
{
    pages.clear();
    if (text.isEmpty())
        return false;
    for (const QString& item : text.split(QLatin1Char(','))) {
        if (item.isEmpty())
            return false;
        long long value = 0;
        for (QChar c : item) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
            if (value > std::numeric_limits<int>::max())
                return false;
        }
        if (value == 0)
            return false;
        pages.push_back(static_cast<int>(value));
    }
    return true;
}

// Appends the bytes of `path` to the open `to` and closes it.
bool CopyBytes(const QString& path, QFile& to)
{
    QFile from(path);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(buffer.data(), chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (to.write(buffer.constData(), n) != n)
            return false;
    }
    to.close();
    return to.error() == QFileDevice::NoError;
}

} // namespace

PdfSplitter::PdfSplitter() = default;

PdfSplitter::~PdfSplitter()
{
    PartHandOff::Instance().Withdraw(this);
}

std::shared_ptr<CopySource> PdfSplitter::Source(const QString& path, const QString& password)
{
    PartHandOff& kept = PartHandOff::Instance();
    const std::optional<FileStamp> stamp = StampOf(path);
    if (stamp) {
        if (std::shared_ptr<CopySource> source = kept.FindSource(this, *stamp, password))
            return source;
    }
    auto source = std::make_shared<CopySource>(OpenPdf(path, password));
    // Without a stamp a later change could not be seen: not kept.
    if (stamp)
        kept.KeepSource(this, *stamp, password, source);
    return source;
}

HRESULT PdfSplitter::SetSplitOption(std::int32_t option)
{
    if (option != kOnePartPerCall)
        return E_INVALIDARG;
    m_option = option;
    return S_OK;
}

HRESULT PdfSplitter::SplitPages(const QString& sourcePath, const QString& pages,
                                const QString& outputFolder, const QString& password,
                                SdkArray& partFiles)
{
    partFiles = SdkArray{};
    std::vector<int> numbers;
    if (!ParsePageList(pages, numbers))
        return E_INVALIDARG;
    if (!QFileInfo(outputFolder).isDir())
        return E_PATH_NOT_FOUND;

    QString partPath;
    std::shared_ptr<CopySource> source;
    HandedPart handed;
    try {
        handed.sourcePath = sourcePath;
        handed.sourceStamp = StampOf(sourcePath).value_or(FileStamp{});
        handed.sourceId = SourceIdOf(sourcePath, handed.sourceStamp);
        source = Source(sourcePath, password);
        const size_t count = source->Pages().size();
        std::vector<int> indices;
        for (int n : numbers) {
            if (static_cast<size_t>(n) > count)
                return E_INVALIDARG;
            indices.push_back(n - 1);
        }

        // A fresh name: the folder may hold parts of an earlier merge.
        const QDir folder(outputFolder);
        QFile file;
        for (;; ++m_nextPart) {
            partPath =
                folder.filePath(QString::fromStdString(fmt::format("part-{:04}.pdf", m_nextPart)));
            file.setFileName(partPath);
            if (file.exists())
                continue;
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                partPath.clear();
                return E_ACCESSDENIED;
            }
            ++m_nextPart;
            break;
        }

        // Every page in order of a sound file without encryption: the file
        // itself is that part, and copying its bytes is much faster than
        // writing it anew.
        bool wholeFile = !source->Pdf().isEncrypted() && !source->Pdf().anyWarnings() &&
                         indices.size() == count;
        for (size_t i = 0; wholeFile && i < indices.size(); ++i)
            wholeFile = indices[i] == static_cast<int>(i);
        if (wholeFile) {
            if (!CopyBytes(sourcePath, file))
                throw SdkError(E_WRITE_FAULT, "copying the source into its part");
            handed.version = VersionOf(source->Pdf());
        } else {
            file.close();
            auto part = std::make_shared<QPDF>();
            part->emptyPDF();
            PageCopier copier(*part);
            copier.SetOrigin(handed.sourceId);
            copier.Append(*source, indices);

            // Parts are read once more by the merger only: stream data is
            // copied as it is and no object streams are made, which keeps
            // this fast.
            const std::string native = NativePath(partPath);
            QPDFWriter writer(*part, native.c_str());
            writer.setMinimumPDFVersion(copier.SourceVersion());
            writer.setCompressStreams(false);
            writer.setDecodeLevel(qpdf_dl_none);
            writer.setObjectStreamMode(qpdf_o_disable);
            writer.write();
            handed.version = copier.SourceVersion();
        }
        handed.source = source;
        handed.pages = std::move(indices);
    } catch (...) {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
        // Copying changes the source in memory; a copy that failed half-way
        // may have left it so.
        if (source)
            PartHandOff::Instance().ForgetSource(this, source);
        return CodeOfCurrentException("SplitPages");
    }

    if (const std::optional<FileStamp> stamp = StampOf(partPath))
        PartHandOff::Instance().Offer(this, partPath, *stamp, std::move(handed));
    partFiles.elements.append(partPath);
    return S_OK;
}

} // namespace pdfsdk
