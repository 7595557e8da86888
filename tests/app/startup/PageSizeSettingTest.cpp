/*
 * Checks the page-size option in user-scope OS settings. Reading clamps the value to 8..32 and
 * gives 10 when the value is missing or not a number. Writing stores the thumbnail size in tenths.
 */
#include "app/startup/PageSizeSetting.h"

#include "platform/os/OsSettings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

void StorePageSize(const std::optional<QString>& text)
{
    OsSettings settings(OsSettings::Scope::User);
    if (text)
        settings.WriteString("Options/PageSize", *text);
    else
        settings.Remove("Options/PageSize");
    // Synced before the read that follows.
    settings.Sync();
}

struct ReadCase
{
    std::optional<QString> stored;
    int expected;
};

TEST(PageSizeSetting, ReadIsClampedToEightToThirtyTwo)
{
    const ReadCase cases[] = {
        {std::nullopt, 10}, {"0", 8},   {"7", 8},    {"-4", 8},   {"8", 8}, {"16", 16},
        {"32", 32},         {"33", 32}, {"400", 32}, {"abc", 10}, {"", 10},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)").toStdString());
        StorePageSize(c.stored);
        EXPECT_EQ(ReadPageSizeSetting(), c.expected);
    }
}

TEST(PageSizeSetting, WrittenAsTenthsRoundedTowardsZero)
{
    // Integer division stores 165 as 16 and 99 as 9. The stored text is not clamped; only the read
    // applies ClampPageSize.
    const std::pair<int, int> cases[] = {{160, 16}, {165, 16}, {80, 8}, {320, 32}, {99, 9}};
    for (const auto& [thumbnailSize, stored] : cases) {
        SCOPED_TRACE(thumbnailSize);
        WritePageSizeSetting(thumbnailSize);
        EXPECT_EQ(ReadPageSizeSetting(), ClampPageSize(stored));
        QString text;
        OsSettings(OsSettings::Scope::User).ReadString("Options/PageSize", text);
        EXPECT_EQ(text, QString::number(stored));
    }
}

} // namespace
