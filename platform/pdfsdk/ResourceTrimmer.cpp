/*
 * Narrows a page's resources to what its content names, by scanning the content text for name
 * tokens instead of parsing it into objects. CollectContentNames skips strings, comments and hex
 * strings, and gives up on text it cannot read with certainty. TrimUnusedResources joins the
 * content streams, runs that scan, rules out forms that borrow the page's resources, and only then
 * builds a new resource dictionary. Every false return comes before the page is touched.
 */
#include "platform/pdfsdk/ResourceTrimmer.h"

#include <qpdf/Buffer.hh>

#include <array>
#include <vector>

namespace pdfsdk {

namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

// Returns -1 for a non-hex character, which leaves a # in a name as it stands.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The kinds of resources that content names.
constexpr std::array<std::string_view, 7> kNamedKinds = {
    "/Font", "/XObject", "/ExtGState", "/ColorSpace", "/Pattern", "/Shading", "/Properties"};

} // namespace

bool CollectContentNames(std::string_view s, std::set<std::string>& names)
{
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (IsWhite(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && s[i] != '\n' && s[i] != '\r')
                ++i;
        } else if (c == '(') {
            int depth = 1;
            // Parentheses nest inside a literal string and a backslash skips the next byte, so
            // "(a\)(b)c)" closes only at its last byte.
            for (++i; i < n && depth > 0; ++i) {
                if (s[i] == '\\')
                    ++i; // the escaped character, whatever it is
                else if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')')
                    --depth;
            }
            if (depth > 0)
                return false;
        } else if (c == '<') {
            // '<<' opens a dictionary, whose keys are then scanned as names; a lone '<' starts a
            // hex string, which is skipped to its '>'.
            if (i + 1 < n && s[i + 1] == '<') {
                i += 2;
                continue;
            }
            const size_t end = s.find('>', i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end + 1;
        } else if (c == '/') {
            std::string name = "/";
            // A name ends at white space or a delimiter; for example, "/A#20B" decodes to "/A B".
            for (++i; i < n && !IsWhite(s[i]) && !IsDelimiter(s[i]); ++i) {
                int hi = 0;
                int lo = 0;
                if (s[i] == '#' && i + 2 < n && (hi = HexValue(s[i + 1])) >= 0 &&
                    (lo = HexValue(s[i + 2])) >= 0) {
                    name += static_cast<char>(hi * 16 + lo);
                    i += 2;
                } else {
                    name += s[i];
                }
            }
            names.insert(std::move(name));
        } else if (IsDelimiter(c)) {
            ++i; // ) > [ ] { }
        } else {
            const size_t start = i;
            while (i < n && !IsWhite(s[i]) && !IsDelimiter(s[i]))
                ++i;
            // Other tokens are numbers and operators; what follows ID is raw image data, not
            // tokens.
            if (s.substr(start, i - start) == "ID")
                return false;
        }
    }
    return true;
}

bool TrimUnusedResources(QPDFObjectHandle page)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    // With no /Resources dictionary on the page itself there is nothing to trim, so the result is
    // true.
    if (!resources.isDictionary())
        return true;

    std::vector<QPDFObjectHandle> streams;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        streams.push_back(contents);
    } else if (contents.isArray()) {
        for (auto& item : contents.aitems()) {
            if (item.isStream())
                streams.push_back(item);
            else if (!item.isNull())
                return false;
        }
    } else if (!contents.isNull()) {
        return false;
    }

    std::set<std::string> names;
    std::string text;
    for (auto& stream : streams) {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        text.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        // Content streams join as one, a token never running across two.
        text += '\n';
    }
    if (!CollectContentNames(text, names))
        return false;

    // A form without resources of its own names the page's.
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    // A named form without /Resources of its own would draw with the page's resources, whose names
    // this scan never saw, so trimming could drop what the form uses.
    if (xobjects.isDictionary()) {
        for (const auto& key : xobjects.getKeys()) {
            QPDFObjectHandle x = xobjects.getKey(key);
            if (names.count(key) && x.isStream() &&
                x.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
                !x.getDict().getKey("/Resources").isDictionary())
                return false;
        }
    }

    // The dictionary is built anew, so a resource dictionary shared with other pages is never
    // edited.
    QPDFObjectHandle own = QPDFObjectHandle::newDictionary();
    for (const auto& kind : resources.getKeys()) {
        QPDFObjectHandle entries = resources.getKey(kind);
        bool named = false;
        for (auto k : kNamedKinds)
            named = named || kind == k;
        // Keys such as /ProcSet, and a named kind whose value is not a dictionary, pass through
        // unchanged.
        if (!named || !entries.isDictionary()) {
            own.replaceKey(kind, entries);
            continue;
        }
        QPDFObjectHandle used = QPDFObjectHandle::newDictionary();
        // Names are not told apart by kind: with content "/F1 12 Tf", a /Font holding /F1 and /F2
        // keeps only /F1, and an /F1 under /XObject would stay too.
        for (const auto& key : entries.getKeys())
            if (names.count(key))
                used.replaceKey(key, entries.getKey(key));
        own.replaceKey(kind, used);
    }
    page.replaceKey("/Resources", own);
    return true;
}

} // namespace pdfsdk
