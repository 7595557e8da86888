/*
 * Checks OsCodePage's conversion between QString and UTF-8 bytes in both directions, and how many
 * trailing bytes begin a character that the buffer cuts off.
 */
#include "platform/os/OsCodePage.h"
#include "tests/support/TextUnits.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Units;

TEST(OsCodePageTest, ToLocal8BitKeepsNulsAndReplacesUnpairedSurrogates)
{
    struct Case
    {
        QString text;
        QByteArray expected;
    } cases[] = {
        {"", ""},
        {Units({u'a', 0, u'b'}), QByteArray("a\0b", 3)},
        {Units({u'a', 0xE9}), "a\xC3\xA9"},
        {Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {Units({u'a', 0xD83D}), "a?"},
        {Units({0xDE00, u'b'}), "?b"},
        {Units({0xDE00, 0xD83D}), "??"},
        {Units({0xD83D, 0xD83D, 0xDE00}), "?\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsCodePage::ToLocal8Bit(c.text), c.expected) << c.text.size();
}

TEST(OsCodePageTest, FromLocal8BitMarksBadBytes)
{
    EXPECT_EQ(OsCodePage::FromLocal8Bit("a\xC3\xA9"), Units({u'a', 0xE9}));
    EXPECT_EQ(OsCodePage::FromLocal8Bit(QByteArray("a\0b", 3)), Units({u'a', 0, u'b'}));
    // 0xFF can never occur in UTF-8, so it decodes to U+FFFD.
    EXPECT_EQ(OsCodePage::FromLocal8Bit("a\xFF"), Units({u'a', 0xFFFD}));
}

TEST(OsCodePageTest, IncompleteTailLength)
{
    // Only a lead byte followed by fewer continuations than it needs counts. Complete sequences,
    // stray continuation bytes and an invalid lead such as 0xFF give 0, while "\xF0\x9F\x98" lacks
    // one of its four bytes and gives 3.
    struct Case
    {
        QByteArray bytes;
        qsizetype expected;
    } cases[] = {
        {"", 0},         {"abc", 0},          {"a\xC3", 1},        {"a\xC3\xA9", 0},
        {"\xE2\x82", 2}, {"\xE2\x82\xAC", 0}, {"\xF0\x9F\x98", 3}, {"\xF0\x9F\x98\x80", 0},
        {"\x80\x80", 0}, {"a\xFF", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsCodePage::IncompleteTailLength(c.bytes), c.expected) << c.bytes.toHex().data();
}

} // namespace
