#include "platform/pdfsdk/ResourceDeduplicator.h"

#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pdfsdk {

namespace {

bool IsNumberArray(QPDFObjectHandle h)
{
    if (!h.isArray())
        return false;
    for (auto& item : h.aitems())
        if (!item.isNumber())
            return false;
    return true;
}

// Objects that stand for content rather than for a place in the document.
bool IsResource(QPDFObjectHandle h)
{
    if (h.isStream())
        return true;
    if (h.isDictionary()) {
        auto type = h.getKey("/Type");
        return type.isNameAndEquals("/Font") || type.isNameAndEquals("/FontDescriptor") ||
               type.isNameAndEquals("/ExtGState") || type.isNameAndEquals("/Encoding");
    }
    return IsNumberArray(h); // glyph widths and the like
}

using Replacements = std::map<QPDFObjGen, QPDFObjectHandle>;

// Points every reference inside the direct structure of `h` that leads to a
// dropped copy at the copy that stays. True when anything changed.
bool Redirect(QPDFObjectHandle h, const Replacements& replacements)
{
    auto target = [&replacements](QPDFObjectHandle v) -> QPDFObjectHandle {
        if (!v.isIndirect())
            return {};
        auto it = replacements.find(v.getObjGen());
        return it == replacements.end() ? QPDFObjectHandle() : it->second;
    };
    bool changed = false;
    if (h.isDictionary()) {
        for (const auto& key : h.getKeys()) {
            auto v = h.getKey(key);
            if (auto t = target(v); t.isInitialized()) {
                h.replaceKey(key, t);
                changed = true;
            } else if (!v.isIndirect()) {
                changed = Redirect(v, replacements) || changed;
            }
        }
    } else if (h.isArray()) {
        const int n = h.getArrayNItems();
        for (int i = 0; i < n; ++i) {
            auto v = h.getArrayItem(i);
            if (auto t = target(v); t.isInitialized()) {
                h.setArrayItem(i, t);
                changed = true;
            } else if (!v.isIndirect()) {
                changed = Redirect(v, replacements) || changed;
            }
        }
    }
    return changed;
}

// The object as it would be written, references as references; streams by
// their dictionary only, without the length, which the writer sets (and a
// document written before holds).
std::string TextOf(QPDFObjectHandle h)
{
    if (!h.isStream())
        return "O" + h.unparseResolved();
    QPDFObjectHandle dict = h.getDict();
    if (!dict.hasKey("/Length"))
        return "S" + dict.unparse();
    dict = dict.shallowCopy();
    dict.removeKey("/Length");
    return "S" + dict.unparse();
}

size_t HashOf(const Buffer& data)
{
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(data.getBuffer()), data.getSize()));
}

bool SameData(QPDFObjectHandle a, QPDFObjectHandle b)
{
    auto da = a.getRawStreamData();
    auto db = b.getRawStreamData();
    return da->getSize() == db->getSize() &&
           std::memcmp(da->getBuffer(), db->getBuffer(), da->getSize()) == 0;
}

struct Candidate
{
    QPDFObjectHandle object;
    std::string text;
    bool changed = true; // text new or changed since the last round
    std::optional<size_t> dataHash;
};

// One round: finds candidates equal to an earlier one. Only texts shared
// with a changed candidate can hold new copies.
Replacements FindCopies(std::vector<Candidate>& candidates, const Replacements& done)
{
    // Equal text first; stream data is only read where the text matches.
    std::unordered_map<std::string_view, std::vector<Candidate*>> byText;
    for (auto& c : candidates)
        if (!done.count(c.object.getObjGen()))
            byText[c.text].push_back(&c);

    Replacements copies;
    for (auto& [text, group] : byText) {
        if (group.size() < 2 ||
            std::none_of(group.begin(), group.end(), [](Candidate* c) { return c->changed; }))
            continue;
        if (!group.front()->object.isStream()) {
            for (size_t i = 1; i < group.size(); ++i)
                copies[group[i]->object.getObjGen()] = group.front()->object;
            continue;
        }
        std::unordered_map<size_t, std::vector<QPDFObjectHandle>> kept;
        for (Candidate* c : group) {
            if (!c->dataHash)
                c->dataHash = HashOf(*c->object.getRawStreamData());
            auto& same = kept[*c->dataHash];
            auto it = std::find_if(same.begin(), same.end(),
                                   [c](QPDFObjectHandle k) { return SameData(k, c->object); });
            if (it != same.end())
                copies[c->object.getObjGen()] = *it;
            else
                same.push_back(c->object);
        }
    }
    for (auto& c : candidates)
        c.changed = false;
    return copies;
}

} // namespace

int DeduplicateResources(QPDF& pdf)
{
    // Page contents belong to one page each: not worth reading to compare.
    std::set<QPDFObjGen> contents;
    for (auto page : pdf.getAllPages()) {
        auto c = page.getKey("/Contents");
        if (c.isIndirect())
            contents.insert(c.getObjGen());
        if (c.isArray())
            for (auto& item : c.aitems())
                if (item.isIndirect())
                    contents.insert(item.getObjGen());
    }

    std::vector<QPDFObjectHandle> objects = pdf.getAllObjects();
    std::vector<Candidate> candidates;
    std::map<QPDFObjGen, size_t> candidateOf;
    for (auto& h : objects) {
        if (IsResource(h) && !contents.count(h.getObjGen())) {
            candidateOf[h.getObjGen()] = candidates.size();
            candidates.push_back({h, TextOf(h), true, std::nullopt});
        }
    }

    Replacements done;
    // Each round can make the objects that refer to merged copies equal in
    // turn (a font program, then its descriptor, then the font). Only the
    // candidates' texts take part, so only they are redirected in the rounds.
    for (int round = 0; round < 8; ++round) {
        const Replacements copies = FindCopies(candidates, done);
        if (copies.empty())
            break;
        done.insert(copies.begin(), copies.end());
        for (auto& c : candidates) {
            QPDFObjectHandle h = c.object;
            if (done.count(h.getObjGen()) || !Redirect(h.isStream() ? h.getDict() : h, copies))
                continue;
            c.text = TextOf(h);
            c.changed = true;
        }
    }
    if (done.empty())
        return 0;

    // The rest once, to the copies that stayed at the end: a copy kept in one
    // round may have been dropped in a later one.
    Replacements last;
    for (const auto& [dropped, kept] : done) {
        QPDFObjectHandle to = kept;
        for (auto it = done.find(to.getObjGen()); it != done.end(); it = done.find(to.getObjGen()))
            to = it->second;
        last.emplace(dropped, to);
    }
    for (auto& h : objects)
        if (!candidateOf.count(h.getObjGen()))
            Redirect(h.isStream() ? h.getDict() : h, last);
    return static_cast<int>(done.size());
}

} // namespace pdfsdk
