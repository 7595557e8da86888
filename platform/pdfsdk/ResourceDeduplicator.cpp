#include "platform/pdfsdk/ResourceDeduplicator.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Buffer.hh>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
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

// The length of the data that passes through and a 64-bit hash of it, the
// same however the data is cut into writes. Equal digests only make streams
// worth comparing byte by byte; the hash needs to be fast, not secret.
class DigestPipeline : public Pipeline
{
public:
    using Digest = std::pair<std::uint64_t, std::uint64_t>; // length, hash

    DigestPipeline() : Pipeline("resource digest", nullptr) {}
    void write(unsigned char const* data, size_t length) override
    {
        m_length += length;
        // Whole words of eight bytes; the bytes left over wait for the next
        // write.
        while (length > 0 && m_tailBytes > 0) {
            AddToTail(*data++);
            --length;
        }
        for (; length >= 8; data += 8, length -= 8) {
            std::uint64_t word = 0;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&word, data, 8);
            } else {
                for (int i = 7; i >= 0; --i)
                    word = word << 8 | data[i];
            }
            Mix(word);
        }
        while (length-- > 0)
            AddToTail(*data++);
    }
    void finish() override {}
    Digest Result()
    {
        Mix(m_tail ^ std::uint64_t(m_tailBytes) << 56);
        std::uint64_t h = m_hash ^ m_length;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return {m_length, h};
    }

private:
    void Mix(std::uint64_t word)
    {
        m_hash = (m_hash ^ word) * 0x9E3779B97F4A7C15ull;
        m_hash ^= m_hash >> 29;
    }
    void AddToTail(unsigned char byte)
    {
        m_tail |= std::uint64_t(byte) << (8 * m_tailBytes);
        if (++m_tailBytes == 8) {
            Mix(m_tail);
            m_tail = 0;
            m_tailBytes = 0;
        }
    }

    std::uint64_t m_hash = 0x243F6A8885A308D3ull;
    std::uint64_t m_length = 0;
    std::uint64_t m_tail = 0;
    int m_tailBytes = 0;
};

// Compares what passes through with `expected`, byte by byte.
class ComparePipeline : public Pipeline
{
public:
    explicit ComparePipeline(const Buffer& expected)
        : Pipeline("resource comparison", nullptr), m_expected(expected)
    {}
    void write(unsigned char const* data, size_t length) override
    {
        m_same = m_same && m_at + length <= m_expected.getSize() &&
                 std::memcmp(m_expected.getBuffer() + m_at, data, length) == 0;
        m_at += length;
    }
    void finish() override {}
    bool Same() const { return m_same && m_at == m_expected.getSize(); }

private:
    const Buffer& m_expected;
    size_t m_at = 0;
    bool m_same = true;
};

// The stream's data as it stands in the file, through `to`; false when it
// cannot be read.
bool PipeRawData(QPDFObjectHandle stream, Pipeline& to)
{
    try {
        bool filtered = false; // never: nothing is decoded
        return stream.pipeStreamData(&to, &filtered, 0, qpdf_dl_none, true);
    } catch (const std::exception&) {
        return false;
    }
}

struct Candidate
{
    QPDFObjectHandle object;
    std::string text;
    bool changed = true; // text new or changed since the last round
    // Of a stream's data; none when it cannot be read, which makes it equal
    // to no other.
    std::optional<std::optional<DigestPipeline::Digest>> digest;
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
        // Each stream's data is read once for its digest. Only streams of
        // one digest are compared byte by byte, each with the data of the
        // first of them, which is held while they are.
        std::map<DigestPipeline::Digest, std::vector<Candidate*>> byDigest;
        for (Candidate* c : group) {
            if (!c->digest) {
                DigestPipeline digest;
                c->digest = PipeRawData(c->object, digest)
                                ? std::optional<DigestPipeline::Digest>(digest.Result())
                                : std::nullopt;
            }
            if (*c->digest)
                byDigest[**c->digest].push_back(c);
        }
        for (auto& [digest, same] : byDigest) {
            if (same.size() < 2)
                continue;
            std::vector<std::pair<QPDFObjectHandle, std::shared_ptr<Buffer>>> kept;
            for (Candidate* c : same) {
                auto it = std::find_if(kept.begin(), kept.end(), [c](const auto& k) {
                    ComparePipeline compare(*k.second);
                    return PipeRawData(c->object, compare) && compare.Same();
                });
                if (it != kept.end()) {
                    copies[c->object.getObjGen()] = it->first;
                    continue;
                }
                Pl_Buffer data("kept resource", nullptr);
                if (PipeRawData(c->object, data))
                    kept.emplace_back(c->object, data.getBufferSharedPointer());
            }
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
