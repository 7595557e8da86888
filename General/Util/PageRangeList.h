#pragma once

#include <QString>

#include <cstdint>
#include <list>

// Pages first to end - 1 (half-open); pages are numbered from 1.
struct PageRange
{
    int32_t first = 0;
    int32_t end = 0;

    friend bool operator==(const PageRange&, const PageRange&) = default;
};

// A set of pages as sorted ranges. After every operation the ranges are
// sorted by first page, none is empty, and no two overlap or touch, so every
// set of pages has exactly one list.
//
// Example: the text "3, 1-2,5-9, 7" parses to [1,4) [5,10), whose text form
// is "1-3, 5-9".
class PageRangeList
{
public:
    using const_iterator = std::list<PageRange>::const_iterator;

    // Adding a range beyond this many throws std::length_error.
    static constexpr size_t kMaxRanges = 0x0FFFFFFF;

    // Empties the list, then reads the text: numbers and "a-b" ranges
    // (either order) separated by commas; spaces (U+0020) are ignored.
    // True when the whole text was read; false on the first fault (an empty
    // text, any other character, a missing number, a number of 2147483647 or
    // more), keeping the ranges read before it.
    bool ParsePageRanges(const QString& text);

    // "a" for a one-page range, "a-b" with b the last page, joined by ", ".
    QString FormatPageRanges() const;

    // Inserts a range, merging it with every range it overlaps or touches.
    // An empty range changes nothing.
    void Add(const PageRange& range);

    // The list without the pages of `range`; this list is unchanged.
    PageRangeList Subtract(const PageRange& range) const;

    int CountPages() const;
    bool Contains(int page) const;

    size_t GetCount() const { return m_ranges.size(); }
    bool IsEmpty() const { return m_ranges.empty(); }
    void RemoveAll() { m_ranges.clear(); }
    const_iterator begin() const { return m_ranges.begin(); }
    const_iterator end() const { return m_ranges.end(); }

    friend bool operator==(const PageRangeList&, const PageRangeList&) = default;

private:
    using iterator = std::list<PageRange>::iterator;
    iterator Insert(const_iterator before, const PageRange& range);

    std::list<PageRange> m_ranges;
};
