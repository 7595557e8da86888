/*
 * Tests the conversions between QString and the 8-bit text of WideToAcp/AcpToWide and between
 * QString and UTF-8. The counted WideToAcp form keeps embedded NUL units, while the pointer forms
 * and the counted UTF-8 form stop at the first NUL. Invalid input turns into a replacement
 * character, and converting to 8-bit text and back must give the text unchanged.
 */
#include "General/Util/TextConversions.h"
#include "tests/support/TextUnits.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Units;

TEST(TextConversionsTest, WideToAcpCountedKeepsEveryUnit)
{
    struct Case
    {
        QString text;
        std::string expected;
    } cases[] = {
        {QString(), ""},
        {"", ""},
        {Units({u'a', 0, u'b'}), std::string("a\0b", 3)},
        {Units({u'a', 0xE9}), "a\xC3\xA9"},
        // An unpaired surrogate is the one thing the 8-bit set cannot hold.
        {Units({u'a', 0xD800, u'b'}), "a?b"},
    };
    // The unit count is printed on failure because the text may hold NUL units that do not show in
    // the output.
    for (const Case& c : cases)
        EXPECT_EQ(WideToAcp(c.text), c.expected) << c.text.size();
}

TEST(TextConversionsTest, PointerFormsStopAtNul)
{
    // The 0 at index 2 ends the text for both pointer forms, so the trailing 'b' is never read.
    const char16_t text[] = {u'a', 0xE9, 0, u'b', 0};
    EXPECT_EQ(WideToAcp(text), "a\xC3\xA9");
    EXPECT_EQ(WideToUtf8(text), "a\xC3\xA9");

    const QString counted = Units({u'x', 0, u'y'});
    // constData() still carries the embedded NUL, so only "x" comes out even though the QString
    // counts three units.
    EXPECT_EQ(WideToAcp(counted.constData()), "x");
    EXPECT_EQ(WideToUtf8(counted.constData()), "x");

    EXPECT_EQ(WideToAcp(u""), "");
    EXPECT_EQ(WideToUtf8(u""), "");
}

TEST(TextConversionsTest, WideToUtf8CountedStopsAtNul)
{
    // Unlike WideToAcp, the counted UTF-8 form stops at the first NUL: {a, 0, b} gives "a", and a
    // leading NUL gives "".
    EXPECT_EQ(WideToUtf8(Units({u'a', 0, u'b'})), "a");
    EXPECT_EQ(WideToUtf8(Units({0, u'b'})), "");
    EXPECT_EQ(WideToUtf8(QString()), "");
    EXPECT_EQ(WideToUtf8(Units({0x20AC, 0xD83D, 0xDE00})), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextConversionsTest, AcpToWide)
{
    EXPECT_TRUE(AcpToWide("").isEmpty());
    EXPECT_TRUE(AcpToWide(std::string()).isEmpty());
    EXPECT_EQ(AcpToWide("a\xC3\xA9"), Units({u'a', 0xE9}));
    EXPECT_EQ(AcpToWide(std::string("a\0b", 3)), Units({u'a', 0, u'b'}));
    // A byte that is not valid in the 8-bit encoding becomes U+FFFD, and decoding goes on with the
    // next byte.
    EXPECT_EQ(AcpToWide(QByteArray("\xFFz")), Units({0xFFFD, u'z'}));
}

TEST(TextConversionsTest, RoundTrip)
{
    // The text mixes units above 0x7F, a unit above 0xFF and a valid surrogate pair, and every one
    // of them must survive the trip.
    const QString text = Units({u'P', 0xE4, u's', u's', 0x20AC, 0xD83D, 0xDE00});
    EXPECT_EQ(AcpToWide(WideToAcp(text)), text);
}

} // namespace
