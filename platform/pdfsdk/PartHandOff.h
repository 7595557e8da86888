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

// A part file as the pages of its source it was made from: the merger
// copies them from there as the splitter copied them into the part, and
// what several parts of one source share is copied once.
struct HandedPart
{
    // With what the splitter learnt of it and the changes it made to the
    // pages in memory (see PageCopier::Append).
    std::shared_ptr<CopySource> source;
    std::vector<int> pages; // from 0, in the part's order
    PDFVersion version;     // the version the part file was written with
    // Stream data is read from the source file when the merge writes.
    QString sourcePath;
    FileStamp sourceStamp;
    // The source's name for links between parts (see PageOrigins.h).
    std::string sourceId;
};

// What the splitters of this process keep between calls: the sources they
// have open, for their own later calls, and the parts they have written, for
// the merger that joins them next on the same thread, so that it need not
// read back what was just written. A part is handed over only while its file
// and its source are as they were when it was written; otherwise the merger
// reads the file. A part handed over keeps its source open until the merger
// has taken it.
//
// Documents are used only on the thread that opened them. Documents are
// closed outside the lock.
class PartHandOff
{
public:
    static PartHandOff& Instance();

    // The source `owner` keeps for the file with `stamp`, opened with
    // `password`; null when there is none.
    std::shared_ptr<CopySource> FindSource(const void* owner, const FileStamp& stamp,
                                           const QString& password);
    // Keeps `pdf` open for `owner`; one of an earlier state of the same file
    // is closed.
    void KeepSource(const void* owner, const FileStamp& stamp, const QString& password,
                    std::shared_ptr<CopySource> pdf);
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
