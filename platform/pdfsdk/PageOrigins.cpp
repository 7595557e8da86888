/*
 * Tags copied pages and links with private keys so that links cut apart by a split can be joined
 * again by the merger. Each mark is a two-item array of source id and page index, written by
 * `PageName` and read back by `ReadPageName`. The id is a SHA-1 over the file's identity and
 * state, or over its path. `MarkRemoteLinks` changes source dictionaries before their annotations
 * are copied, so the copies carry the mark, and `UnmarkRemoteLinks` takes it off the source
 * afterwards. `ResolveRemoteLinks` runs once every page is in the output, because it needs all the
 * origin marks before it can follow any link.
 */
#include "platform/pdfsdk/PageOrigins.h"

#include <QCryptographicHash>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <utility>

namespace pdfsdk {

namespace {

// [ (source id) page-index ], on a page and on a link or its go-to action.
constexpr const char* kOriginKey = "/FolvaneOrigin";
// Set on the dictionary that holds the destination (the link or its action), not inside the
// destination array.
constexpr const char* kRemoteKey = "/FolvaneRemoteDest";

QPDFObjectHandle PageName(const std::string& sourceId, int index)
{
    auto name = QPDFObjectHandle::newArray();
    name.appendItem(QPDFObjectHandle::newString(sourceId));
    name.appendItem(QPDFObjectHandle::newInteger(index));
    return name;
}

using PageKey = std::pair<std::string, long long>;

// False unless the value is exactly [string, integer], for example a mark damaged in a part file;
// `key` is left unchanged then.
bool ReadPageName(QPDFObjectHandle name, PageKey& key)
{
    if (!name.isArray() || name.getArrayNItems() != 2)
        return false;
    auto id = name.getArrayItem(0);
    auto index = name.getArrayItem(1);
    if (!id.isString() || !index.isInteger())
        return false;
    key = {id.getStringValue(), index.getIntValue()};
    return true;
}

// The dictionary that holds the explicit destination of `annot`, a link, and
// its key there; a null holder when the link has none.
std::pair<QPDFObjectHandle, const char*> DestinationOf(QPDFObjectHandle annot)
{
    // A `/Dest` on the annotation is taken before any action; actions other than `/GoTo` give a
    // null holder.
    if (annot.hasKey("/Dest"))
        return {annot, "/Dest"};
    QPDFObjectHandle action = annot.getKey("/A");
    if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
        return {action, "/D"};
    return {QPDFObjectHandle::newNull(), nullptr};
}

bool IsLink(QPDFObjectHandle annot)
{
    return annot.isDictionary() && annot.getKey("/Subtype").isNameAndEquals("/Link");
}

} // namespace

std::string SourceIdOf(const QString& path, const FileStamp& stamp)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // A negative size means the stamp was not read. Device, inode, size and both times are hashed
    // as raw 8-byte values, so two spellings of one file give one id and any change to the file
    // gives a new one.
    if (stamp.size >= 0) {
        // The file itself, however its path is spelled.
        for (std::int64_t v :
             {static_cast<std::int64_t>(stamp.device), static_cast<std::int64_t>(stamp.inode),
              stamp.size, stamp.modifiedNs, stamp.changedNs})
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
    } else {
        // Without a stamp, two spellings of one path give different ids.
        hash.addData(QByteArray::fromStdString(NativePath(path)));
    }
    return hash.result().toHex().toStdString();
}

void MarkOrigin(QPDFObjectHandle copy, const std::string& sourceId, int index)
{
    // Replaces any origin mark the page already has.
    copy.replaceKey(kOriginKey, PageName(sourceId, index));
}

void MarkRemoteLinks(QPDFObjectHandle annots, const std::string& sourceId,
                     const std::map<QPDFObjGen, int>& sourcePageIndex,
                     const std::map<QPDFObjGen, QPDFObjectHandle>& keptPages,
                     std::vector<QPDFObjectHandle>& changed)
{
    for (auto annot : annots.aitems()) {
        if (!IsLink(annot))
            continue;
        auto [holder, key] = DestinationOf(annot);
        if (!key)
            continue;
        QPDFObjectHandle dest = holder.getKey(key);
        // The first item of an explicit destination is the target page.
        if (!dest.isArray() || dest.getArrayNItems() == 0)
            continue;
        QPDFObjectHandle target = dest.getArrayItem(0);
        // A target among the kept pages is inside the part, and the copied link reaches it; only
        // indirect objects can name a source page.
        if (!target.isIndirect() || keptPages.count(target.getObjGen()))
            continue;
        auto index = sourcePageIndex.find(target.getObjGen());
        if (index == sourcePageIndex.end())
            continue;
        // Example: the source pages are objects 10, 11 and 12, only the first is kept, and a link
        // leads to 12; the holder then gets [sourceId, 2].
        holder.replaceKey(kRemoteKey, PageName(sourceId, index->second));
        // The holder is a source object, so it is remembered in order to strip the mark once it
        // has been copied.
        changed.push_back(holder);
    }
}

void UnmarkRemoteLinks(std::vector<QPDFObjectHandle>& changed)
{
    for (auto& holder : changed)
        holder.removeKey(kRemoteKey);
    // Cleared so that a second call strips nothing twice.
    changed.clear();
}

void ResolveRemoteLinks(QPDF& out)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(out).getAllPages();
    std::map<PageKey, QPDFObjectHandle> firstPages;
    for (auto& page : pages) {
        QPDFObjectHandle h = page.getObjectHandle();
        PageKey key;
        // A page copied twice (for example, in two parts) maps to its first output copy; the
        // source id in the key keeps equal indices of different sources apart.
        if (ReadPageName(h.getKey(kOriginKey), key))
            firstPages.emplace(std::move(key), h); // the first page wins
        // Stripped from every page, marked or not.
        h.removeKey(kOriginKey);
    }

    for (auto& page : pages) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (auto annot : annots.aitems()) {
            if (!IsLink(annot))
                continue;
            QPDFObjectHandle action = annot.getKey("/A");
            // Both places are checked because either may carry the mark; when `/A` is missing, the
            // holder is no dictionary and is skipped.
            const std::pair<QPDFObjectHandle, const char*> holders[] = {{annot, "/Dest"},
                                                                        {action, "/D"}};
            for (auto [holder, key] : holders) {
                if (!holder.isDictionary() || !holder.hasKey(kRemoteKey))
                    continue;
                QPDFObjectHandle remote = holder.getKey(kRemoteKey);
                // Removed before any check, so a malformed mark or a missing target still leaves
                // no key behind.
                holder.removeKey(kRemoteKey);
                PageKey target;
                if (!ReadPageName(remote, target))
                    continue;
                auto found = firstPages.find(target);
                QPDFObjectHandle dest = holder.getKey(key);
                // Only a destination that leads nowhere: one that leads to a
                // page was not the one marked.
                if (found == firstPages.end() || !dest.isArray() || dest.getArrayNItems() == 0 ||
                    !dest.getArrayItem(0).isNull())
                    continue;
                // Example: output pages 5 and 9 both came from [A, 2]; a link marked [A, 2] now
                // leads to page 5.
                dest.setArrayItem(0, found->second);
            }
        }
    }
}

} // namespace pdfsdk
