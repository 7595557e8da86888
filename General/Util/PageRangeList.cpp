#include "General/Util/PageRangeList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the leading run of decimal digits at `pos` and moves past it. False
// when there is none, or when the number or its page end (number + 1) would
// not fit a page number.
bool ReadNumber(const QString& text, qsizetype& pos, int32_t& number)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max() - 1;
    const qsizetype start = pos;
    int64_t value = 0;
    bool tooLarge = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        if (!tooLarge) {
            value = value * 10 + (text[pos].unicode() - u'0');
            tooLarge = value > kMax;
        }
        ++pos;
    }
    if (pos == start || tooLarge)
        return false;
    number = static_cast<int32_t>(value);
    return true;
}

} // namespace

PageRangeList::iterator PageRangeList::Insert(const_iterator before, const PageRange& range)
{
    if (m_ranges.size() >= kMaxRanges)
        throw std::length_error("list too long");
    return m_ranges.insert(before, range);
}

bool PageRangeList::ParsePageRanges(const QString& input)
{
    // 1. Empty the list; spaces count for nothing.
    m_ranges.clear();
    QString text = input;
    text.remove(u' ');

    // 2. Only digits, "-" and "," may remain.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!IsDigit(c) && c != u'-' && c != u',')
            return false;
    }

    qsizetype pos = 0;
    for (;;) {
        // 3. A number, then 4. an optional "-" and a second number.
        int32_t n = 0;
        if (!ReadNumber(text, pos, n))
            return false;
        PageRange range{n, n + 1};
        if (pos < text.size() && text[pos] == u'-') {
            ++pos;
            int32_t m = 0;
            if (!ReadNumber(text, pos, m))
                return false;
            range = PageRange{std::min(n, m), std::max(n, m) + 1};
        }
        // 5. Merge it in.
        Add(range);
        // 6. Done at the end; one comma separates ranges.
        if (pos == text.size())
            return true;
        if (text[pos] == u',')
            ++pos;
    }
}

QString PageRangeList::FormatPageRanges() const
{
    QString text;
    for (const PageRange& r : m_ranges) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        const auto first = static_cast<uint32_t>(r.first);
        if (static_cast<int64_t>(r.end) - r.first < 2)
            text += QString::number(first);
        else
            text +=
                QString::number(first) + u'-' + QString::number(static_cast<uint32_t>(r.end - 1));
    }
    return text;
}

void PageRangeList::Add(const PageRange& range)
{
    const int32_t f = range.first;
    const int32_t e = range.end;
    if (e <= f)
        return;

    for (auto it = m_ranges.begin(); it != m_ranges.end(); ++it) {
        if (e < it->first) {
            Insert(it, range);
            return;
        }
        if (e == it->first) {
            // The new range ends where this one begins.
            it->first = f;
            return;
        }
        if (it->end >= f) {
            // They overlap, or this one ends where the new one begins.
            it->first = std::min(it->first, f);
            if (it->end < e) {
                it->end = e;
                // Absorb the following ranges that the grown one reaches.
                auto next = std::next(it);
                while (next != m_ranges.end() && next->first <= it->end) {
                    it->end = std::max(it->end, next->end);
                    next = m_ranges.erase(next);
                }
            }
            return;
        }
    }
    Insert(m_ranges.end(), range);
}

PageRangeList PageRangeList::Subtract(const PageRange& range) const
{
    const int32_t f = range.first;
    const int32_t e = range.end;
    if (e <= f)
        return *this;

    PageRangeList result;
    for (const PageRange& r : m_ranges) {
        if (r.end <= f || r.first >= e) {
            result.Insert(result.m_ranges.end(), r);
            continue;
        }
        if (r.first < f)
            result.Insert(result.m_ranges.end(), PageRange{r.first, f});
        if (e < r.end)
            result.Insert(result.m_ranges.end(), PageRange{e, r.end});
    }
    return result;
}

int PageRangeList::CountPages() const
{
    int64_t pages = 0;
    for (const PageRange& r : m_ranges)
        pages += static_cast<int64_t>(r.end) - r.first;
    return static_cast<int>(pages);
}

bool PageRangeList::Contains(int page) const
{
    for (const PageRange& r : m_ranges) {
        if (page < r.first)
            return false;
        if (page < r.end)
            return true;
    }
    return false;
}
