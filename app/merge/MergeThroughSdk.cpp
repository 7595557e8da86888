#include "app/merge/MergeThroughSdk.h"

#include "platform/os/OsFolders.h"
#include "platform/os/OsMemory.h"
#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include <QFile>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// "/" and "\" as one separator, runs of separators as one.
QString NormalizedSeparators(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (QChar c : path) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        if (separator) {
            if (!out.endsWith(QLatin1Char('/')))
                out.append(QLatin1Char('/'));
        } else {
            out.append(c);
        }
    }
    return out;
}

fs::path NativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString FromNative(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Leaves the SDK apartment when the merge ends, however it ends.
struct SdkApartment
{
    SdkApartment() { pdfsdk::ThrowIfFailed(pdfsdk::EnterSdkApartment()); }
    ~SdkApartment() { pdfsdk::LeaveSdkApartment(); }
    SdkApartment(const SdkApartment&) = delete;
    SdkApartment& operator=(const SdkApartment&) = delete;
};

// Once the merge's documents are closed, however it ends, the memory they
// held goes back to the system: the process would otherwise keep the
// merge's peak until it ends.
struct FreedMemoryGivenBack
{
    FreedMemoryGivenBack() = default;
    ~FreedMemoryGivenBack() { OsReleaseFreedMemory(); }
    FreedMemoryGivenBack(const FreedMemoryGivenBack&) = delete;
    FreedMemoryGivenBack& operator=(const FreedMemoryGivenBack&) = delete;
};

} // namespace

bool SameFileSystemPath(const QString& a, const QString& b)
{
    return NormalizedSeparators(a) == NormalizedSeparators(b);
}

std::vector<MergeSplitGroup> GroupMergeEntries(const std::vector<MergePageEntry>& entries)
{
    std::vector<MergeSplitGroup> groups;
    for (const MergePageEntry& entry : entries) {
        const QString page = QString::number(entry.pageNumber);
        if (!groups.empty() && SameFileSystemPath(entry.sourcePath, groups.back().path)) {
            MergeSplitGroup& group = groups.back();
            group.pages += QLatin1Char(',') + page;
            if (group.password.isEmpty())
                group.password = entry.sourcePassword;
        } else {
            groups.push_back({entry.sourcePath, page, entry.sourcePassword});
        }
    }
    return groups;
}

void MergeThroughSdk(const MergeJob& job)
{
    using namespace pdfsdk;

    // 1. Name the temporary folder after the time.
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    const fs::path tempRoot = NativePath(OsFolders::TempFolder());
    std::error_code ec;
    const fs::file_status rootStatus = fs::status(tempRoot, ec);
    if (ec || !fs::is_directory(rootStatus))
        throw fs::filesystem_error("temp_directory_path", tempRoot,
                                   ec ? ec : std::make_error_code(std::errc::not_a_directory));
    const fs::path folder = tempRoot / fmt::format("drelmont_{}", ms);

    // 2. Create it; one left by an earlier merge is reused.
    fs::create_directory(folder, ec);
    if (ec)
        throw fs::filesystem_error("create_directory", folder, ec);

    // 3. Nothing to write: the folder stays.
    if (job.entries.empty())
        return;

    // 4. From here on the SDK objects and the apartment are released on any
    //    error, which passes on unchanged; the folder and its parts stay.
    //    Their freed memory is given back last.
    FreedMemoryGivenBack givenBack;
    SdkApartment apartment;

    // 5. Both objects before any work.
    std::shared_ptr<IPdfSplitter> splitter;
    ThrowIfFailed(CreateSdkObject(CLSID_PdfSplitter, splitter));
    std::shared_ptr<IPdfMerger> merger;
    ThrowIfFailed(CreateSdkObject(CLSID_PdfMerger, merger));

    // 6. Runs of one file.
    const std::vector<MergeSplitGroup> groups = GroupMergeEntries(job.entries);

    // 7. Its result does not matter: the splitter's default is the same.
    splitter->SetSplitOption(1);

    // 8. and 9. One split per run; its part files in the order returned.
    const QString folderPath = FromNative(folder);
    std::optional<SdkArray> parts;
    for (const MergeSplitGroup& group : groups) {
        SdkArray files;
        ThrowIfFailed(
            splitter->SplitPages(group.path, group.pages, folderPath, group.password, files));
        if (files.elementType != SdkArray::ElementType::String)
            throw SdkError(E_INVALIDARG);
        for (const QVariant& file : files.elements) {
            if (file.typeId() != QMetaType::QString)
                throw SdkError(E_INVALIDARG);
            if (!parts)
                parts = SdkArray{SdkArray::ElementType::Variant, 0, {}};
            parts->elements.append(QVariant(file.toString()));
        }
    }

    // 10. The protection the user asked for, then the merge itself.
    if (job.protect) {
        SdkProtection protection;
        protection.userPassword = job.userPassword;
        protection.ownerPassword = job.ownerPassword;
        protection.allowPrinting = !job.restrictPrinting;
        protection.allowAnnotation = !job.restrictAnnotation;
        protection.allowFillingForms = !job.restrictFillingForms;
        protection.allowCopying = !job.restrictCopying;
        ThrowIfFailed(merger->SetOutputProtection(protection));
    }
    ThrowIfFailed(merger->MergeFiles(parts, job.outputPath));

    // 11. Only a successful merge removes the folder.
    fs::remove_all(folder, ec);
    if (ec)
        throw fs::filesystem_error("remove_all", folder, ec);

    // 12. The objects go first, then the apartment (reverse order of making),
    //     then their memory.
}
