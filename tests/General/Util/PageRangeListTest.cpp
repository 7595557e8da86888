/*
 * Tests PageRangeList, a sorted set of half-open page ranges [first, end). It covers parsing and
 * formatting of the text form, merging on Add, Subtract that returns a new list, page counts and
 * membership. Helpers build a list by repeated Add and read it back through begin and end, so
 * every expectation is the list's normalised form.
 */
#include "General/Util/PageRangeList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

namespace {

using Ranges = std::vector<PageRange>;

// Copies the stored ranges in iteration order, which the expectations treat as ascending.
Ranges RangesOf(const PageRangeList& list)
{
    return Ranges(list.begin(), list.end());
}

// Add merges as it goes, so the result is normalised even when the input is unsorted or
// overlapping.
PageRangeList ListOf(const Ranges& ranges)
{
    PageRangeList list;
    for (const PageRange& r : ranges)
        list.Add(r);
    return list;
}

} // namespace

// Lets failures print ranges instead of bytes.
void PrintTo(const PageRange& r, std::ostream* os)
{
    *os << "[" << r.first << "," << r.end << ")";
}

namespace {

// Every case starts from a list holding [100, 200), to show that parsing drops old contents. A
// failed parse keeps the ranges read before the bad item; for example "1-3-5" leaves [1, 4).
TEST(PageRangeListTest, ParseAndFormat)
{
    struct Case
    {
        QString text;
        bool ok;
        Ranges ranges;
        QString formatted; // checked for texts that parse
    } cases[] = {
        {"1-3, 5", true, {{1, 4}, {5, 6}}, "1-3, 5"},
        {"5-2", true, {{2, 6}}, "2-5"},
        {"1-2,3", true, {{1, 4}}, "1-3"},
        {"3,1-2", true, {{1, 4}}, "1-3"},
        {"1,3,2", true, {{1, 4}}, "1-3"},
        {"1-5,2-3", true, {{1, 6}}, "1-5"},
        {"7-7", true, {{7, 8}}, "7"},
        {" 2 - 4 ", true, {{2, 5}}, "2-4"},
        {"0", true, {{0, 1}}, "0"},
        {"1,", false, {{1, 2}}, {}},
        {"1,,2", false, {{1, 2}}, {}},
        {"1-3-5", false, {{1, 4}}, {}},
        {"1-", false, {}, {}},
        {"-1", false, {}, {}},
        {"a,", false, {}, {}},
        {"", false, {}, {}},
        {"   ", false, {}, {}},
        // Only U+0020 is removed; other white space is refused.
        {"1,\t2", false, {}, {}},
        {QString("1,") + QChar(0xA0) + "2", false, {}, {}},
        {"1\n", false, {}, {}},
        // Only ASCII digits count.
        {QString(QChar(0xFF11)), false, {}, {}},
        {QString(QChar(0x0663)), false, {}, {}},
        {"007", true, {{7, 8}}, "7"},
        {"1 0", true, {{10, 11}}, "10"},
        {"1,3", true, {{1, 2}, {3, 4}}, "1, 3"},
        {"9-8, 1-2,4-5", true, {{1, 3}, {4, 6}, {8, 10}}, "1-2, 4-5, 8-9"},
        // The largest page whose end still fits 32 bits, and beyond.
        {"2147483646", true, {{2147483646, 2147483647}}, "2147483646"},
        {"2147483645-2147483646", true, {{2147483645, 2147483647}}, "2147483645-2147483646"},
        {"2147483647", false, {}, {}},
        {"1,2147483647", false, {{1, 2}}, {}},
        {"5-2147483647", false, {}, {}},
        {"2147483647-5", false, {}, {}},
        {"4294967297", false, {}, {}},
        {"3,99999999999999999999999", false, {{3, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        PageRangeList list = ListOf({{100, 200}});
        // Page 2147483646 needs end 2147483647, the largest 32-bit int. Page 2147483647 would need
        // an end past that, so any text naming it is refused.
        EXPECT_EQ(list.ParsePageRanges(c.text), c.ok);
        EXPECT_EQ(RangesOf(list), c.ranges);
        // GetCount counts ranges, not pages.
        EXPECT_EQ(list.GetCount(), c.ranges.size());
        if (!c.ok)
            continue;
        // Single pages are written alone and runs as a-b with the inclusive last page, separated
        // by ", ".
        EXPECT_EQ(list.FormatPageRanges(), c.formatted);
        // The text form reads back as the same list.
        PageRangeList again;
        // Parsing the formatted text must give back an equal list.
        EXPECT_TRUE(again.ParsePageRanges(list.FormatPageRanges()));
        EXPECT_EQ(again, list);
    }
}

TEST(PageRangeListTest, FormatOfEmptyListIsEmpty)
{
    EXPECT_EQ(PageRangeList().FormatPageRanges(), "");
}

// Touching ranges such as [1, 3) and [3, 5) join into one. A one-page gap, as between [1, 3) and
// [4, 5), keeps them apart. A range whose end is not above its first page adds nothing.
TEST(PageRangeListTest, AddMergesOverlappingAndTouchingRanges)
{
    struct Case
    {
        Ranges before;
        PageRange added;
        Ranges after;
    } cases[] = {
        {{}, {3, 5}, {{3, 5}}},
        {{{1, 3}}, {3, 5}, {{1, 5}}},
        {{{3, 5}}, {1, 3}, {{1, 5}}},
        {{{1, 3}, {4, 5}, {6, 7}, {10, 11}}, {2, 9}, {{1, 9}, {10, 11}}},
        {{{1, 3}}, {5, 6}, {{1, 3}, {5, 6}}},
        {{{5, 6}}, {1, 3}, {{1, 3}, {5, 6}}},
        {{{1, 3}, {6, 8}}, {4, 5}, {{1, 3}, {4, 5}, {6, 8}}},
        {{{1, 10}}, {2, 3}, {{1, 10}}},
        {{{2, 3}}, {1, 10}, {{1, 10}}},
        {{{1, 3}}, {0, 1}, {{0, 3}}},
        {{{1, 3}, {5, 7}}, {3, 5}, {{1, 7}}},
        {{{1, 3}, {5, 7}}, {0, 8}, {{0, 8}}},
        {{{1, 3}, {5, 7}, {9, 11}}, {2, 10}, {{1, 11}}},
        {{{1, 3}, {5, 7}, {9, 11}}, {6, 9}, {{1, 3}, {5, 11}}},
        {{{1, 3}, {5, 7}, {9, 11}}, {6, 8}, {{1, 3}, {5, 8}, {9, 11}}},
        // An empty range adds nothing.
        {{{1, 5}}, {3, 3}, {{1, 5}}},
        {{}, {4, 2}, {}},
    };
    for (const Case& c : cases) {
        PageRangeList list;
        for (const PageRange& r : c.before)
            list.Add(r);
        ASSERT_EQ(RangesOf(list), c.before);
        list.Add(c.added);
        EXPECT_EQ(RangesOf(list), c.after)
            << "adding [" << c.added.first << "," << c.added.end << ")";
    }
}

// Subtract returns a new list, and the second expectation proves the original is unchanged.
// Removing [5, 6) from [1, 11) splits it into [1, 5) and [6, 11).
TEST(PageRangeListTest, SubtractLeavesTheListAlone)
{
    struct Case
    {
        Ranges before;
        PageRange removed;
        Ranges after;
    } cases[] = {
        {{{1, 11}}, {5, 6}, {{1, 5}, {6, 11}}},
        {{{1, 4}, {5, 6}}, {5, 6}, {{1, 4}}},
        {{{3, 4}}, {1, 10}, {}},
        {{{1, 4}, {6, 9}}, {3, 7}, {{1, 3}, {7, 9}}},
        {{{1, 4}}, {4, 6}, {{1, 4}}},
        {{{5, 6}}, {1, 5}, {{5, 6}}},
        {{{1, 4}}, {1, 4}, {}},
        {{{1, 4}}, {2, 2}, {{1, 4}}},
        {{{1, 4}}, {3, 2}, {{1, 4}}},
        {{}, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        const PageRangeList list = ListOf(c.before);
        const PageRangeList result = list.Subtract(c.removed);
        EXPECT_EQ(RangesOf(result), c.after)
            << "removing [" << c.removed.first << "," << c.removed.end << ")";
        EXPECT_EQ(RangesOf(list), c.before);
    }
}

TEST(PageRangeListTest, CountPagesAndContains)
{
    const PageRangeList list = ListOf({{1, 4}, {5, 6}});
    // Pages 1, 2, 3 and 5 make four.
    EXPECT_EQ(list.CountPages(), 4);
    EXPECT_EQ(PageRangeList().CountPages(), 0);

    const struct
    {
        int page;
        bool contained;
    } pages[] = {{0, false}, {1, true}, {3, true}, {4, false}, {5, true}, {6, false}, {-1, false}};
    // Membership follows the half-open bounds: 4 is outside [1, 4) and 5 is inside [5, 6).
    for (const auto& p : pages)
        EXPECT_EQ(list.Contains(p.page), p.contained) << p.page;
    EXPECT_FALSE(PageRangeList().Contains(1));
}

TEST(PageRangeListTest, CopiesAreIndependent)
{
    PageRangeList list = ListOf({{1, 3}});
    PageRangeList copy = list;
    // Adding to the copy must leave the original's ranges as they were.
    copy.Add({5, 6});
    EXPECT_EQ(RangesOf(list), (Ranges{{1, 3}}));
    EXPECT_EQ(RangesOf(copy), (Ranges{{1, 3}, {5, 6}}));
}

} // namespace
