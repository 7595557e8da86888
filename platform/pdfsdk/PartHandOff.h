#pragma once

// Internal to this folder.

#include "platform/pdfsdk/CopySource.h"
#include "platform/pdfsdk/QpdfSupport.h"

#include <QString>

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pdfsdk {

// A part file as a document in memory.
struct HandedPart
{
    // With what the splitter learnt of it: a byte copy is the source itself.
    std::shared_ptr<CopySource> pdf;
    PDFVersion version;     // the version the file was written with
    bool pagesOnly = false; // nothing but the pages and their fields: made
                            // from an empty document, not the source itself
    // Stream data is still read from the source file when the merge writes.
    QString sourcePath;
    FileStamp sourceStamp;
    // The source's name for links between parts (see PageOrigins.h). A
    // byte copy of the source carries no marks: its pages are the source's
    // in order.
    std::string sourceId;
};

// What the splitters of this process keep between calls: the sources they
// have open, for their own later calls, and the parts they have written, for
// the merger that joins them next on the same thread, so that it need not
// read back what was just written. A part is handed over only while its file
// is as it was written; otherwise the merger reads the file.
//
// Documents are used only on the thread that opened them. Documents are
// closed outside the lock.
class PartHandOff
{
public:
    // The sources one splitter keeps open together, counted in pages: a
    // libqpdf document keeps every object it has read, and every page of a
    // source is read to find the ones asked for.
    static constexpr std::size_t kKeptSourcePages = 20000;

    static PartHandOff& Instance();

    // The source `owner` keeps for the file with `stamp`, opened with
    // `password`; null when there is none.
    std::shared_ptr<CopySource> FindSource(const void* owner, const FileStamp& stamp,
                                           const QString& password);
    // Keeps `pdf` (of `pages` pages) open for `owner`; the sources used least
    // recently are closed beyond the page budget, and those of an earlier
    // state of the same file at once.
    void KeepSource(const void* owner, const FileStamp& stamp, const QString& password,
                    std::shared_ptr<CopySource> pdf, std::size_t pages);
    // Closes `pdf` if `owner` keeps it.
    void ForgetSource(const void* owner, const std::shared_ptr<CopySource>& pdf);
    // The splits of this thread are over (a merge begins): closes the sources
    // kept on it, which keeps the merge from holding them as well.
    void ReleaseSources();

    // Hands `part`, just written to `path` (which now has `stamp`), to the
    // next `Take` of that path on this thread.
    void Offer(const void* owner, const QString& path, const FileStamp& stamp, HandedPart part);
    // The part handed over for `path` when the part file and its source are
    // unchanged and this is the thread that offered it; the offer ends
    // either way.
    std::optional<HandedPart> Take(const QString& path);

    // Ends everything `owner` keeps and offers.
    void Withdraw(const void* owner);

private:
    struct Source
    {
        const void* owner;
        std::thread::id thread;
        FileStamp stamp;
        QString password;
        std::shared_ptr<CopySource> pdf;
        std::size_t pages;
    };
    struct Offered
    {
        const void* owner;
        std::thread::id thread;
        FileStamp stamp;
        HandedPart part;
    };

    static QString KeyOf(const QString& path);

    std::mutex m_mutex;
    std::list<Source> m_sources; // most recently used first
    std::map<QString, Offered> m_offers;
};

} // namespace pdfsdk
