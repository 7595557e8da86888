/*
 * Keeps a process-wide store of open source documents and written parts, with both guarded by one
 * mutex. The sources are a list matched on owner, thread, stamp and password, most recently used
 * first; offers are a map keyed by the cleaned absolute path of the part file. A splitter finds or
 * keeps its source and offers each part; a merger releases this thread's sources and then takes
 * parts by path. Every method that drops documents moves them into a local `Closing` declared
 * before the lock, so that the lock is released first.
 */
#include "platform/pdfsdk/PartHandOff.h"

#include <QDir>
#include <QFileInfo>

namespace pdfsdk {

namespace {

// Documents to close once the lock is released, so declared before it:
// closing a large document takes a while.
struct Closing
{
    // A document also held elsewhere, for example by a taken part, stays open after this is
    // destroyed.
    std::vector<std::shared_ptr<CopySource>> documents;
};

} // namespace

PartHandOff& PartHandOff::Instance()
{
    // A function-local static is created once, on first use, even under concurrent calls.
    static PartHandOff instance;
    return instance;
}

QString PartHandOff::KeyOf(const QString& path)
{
    // Removes "." and ".." so that relative and absolute spellings meet; symbolic links are not
    // resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::shared_ptr<CopySource> PartHandOff::FindSource(const void* owner, const FileStamp& stamp,
                                                    const QString& password)
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        if (it->owner == owner && it->stamp == stamp && it->password == password &&
            it->thread == std::this_thread::get_id()) {
            // The splice keeps `it` valid and moves the entry to the front.
            m_sources.splice(m_sources.begin(), m_sources, it);
            return it->pdf;
        }
    }
    return nullptr;
}

void PartHandOff::KeepSource(const void* owner, const FileStamp& stamp, const QString& password,
                             std::shared_ptr<CopySource> pdf)
{
    Closing closing;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            // Taken before the erase, which invalidates `it`.
            auto next = std::next(it);
            // An earlier state of the file is out of date.
            if (it->owner == owner && it->stamp.device == stamp.device &&
                it->stamp.inode == stamp.inode && it->stamp != stamp) {
                closing.documents.push_back(std::move(it->pdf));
                m_sources.erase(it);
            }
            it = next;
        }
        // Added even when an equal entry of another thread exists, since `FindSource` matches only
        // its own thread.
        m_sources.push_front({owner, std::this_thread::get_id(), stamp, password, std::move(pdf)});
    }
}

void PartHandOff::ForgetSource(const void* owner, const std::shared_ptr<CopySource>& pdf)
{
    Closing closing;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        auto next = std::next(it);
        if (it->owner == owner && it->pdf == pdf) {
            closing.documents.push_back(std::move(it->pdf));
            m_sources.erase(it);
        }
        it = next;
    }
}

void PartHandOff::ReleaseSources()
{
    Closing closing;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        auto next = std::next(it);
        // The owner is not checked: every owner's sources on this thread close, while offered
        // parts keep theirs open through their own pointer.
        if (it->thread == std::this_thread::get_id()) {
            closing.documents.push_back(std::move(it->pdf));
            m_sources.erase(it);
        }
        it = next;
    }
}

void PartHandOff::Offer(const void* owner, const QString& path, const FileStamp& stamp,
                        HandedPart part)
{
    Closing closing;
    const std::lock_guard lock(m_mutex);
    Offered offer{owner, std::this_thread::get_id(), stamp, std::move(part)};
    // `try_emplace` leaves `offer` unmoved when the path is already present, so the newer offer
    // can replace the older one.
    auto [it, added] = m_offers.try_emplace(KeyOf(path), std::move(offer));
    if (!added) {
        closing.documents.push_back(std::move(it->second.part.source));
        it->second = std::move(offer);
    }
}

std::optional<HandedPart> PartHandOff::Take(const QString& path)
{
    Closing closing;
    std::optional<Offered> offer;
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_offers.find(KeyOf(path));
        if (it == m_offers.end())
            return std::nullopt;
        offer = std::move(it->second);
        m_offers.erase(it);
    }
    // The checks run outside the lock, as they read the file system. A source without a stamp was
    // recorded as `FileStamp{}`, which never equals the empty optional from `StampOf`, so such a
    // part is never handed over.
    if (offer->thread != std::this_thread::get_id() || StampOf(path) != offer->stamp ||
        StampOf(offer->part.sourcePath) != offer->part.sourceStamp) {
        closing.documents.push_back(std::move(offer->part.source));
        return std::nullopt;
    }
    return std::move(offer->part);
}

void PartHandOff::Withdraw(const void* owner)
{
    Closing closing;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        auto next = std::next(it);
        if (it->owner == owner) {
            closing.documents.push_back(std::move(it->pdf));
            m_sources.erase(it);
        }
        it = next;
    }
    for (auto it = m_offers.begin(); it != m_offers.end();) {
        if (it->second.owner == owner) {
            closing.documents.push_back(std::move(it->second.part.source));
            // A map erase returns the next entry, unlike the list loop above.
            it = m_offers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pdfsdk
