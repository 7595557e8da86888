// Shortening a text at a word with an ellipsis.
#include "app/output/ElideAtWord.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(ElideAtWordTest, CutsAfterTheLastWholeWordThatFits)
{
    QFont font("Arial");
    font.setPixelSize(12);
    const QFontMetrics m(font);
    const QString e(QChar(0x2026));
    auto width = [&m](const QString& text) { return m.horizontalAdvance(text); };

    struct
    {
        const char* text;
        int width;
        QString expected;
    } cases[] = {
        {"short.pdf", width("short.pdf"), "short.pdf"},
        {"annual report 2023.pdf", width("annual report 20") + width(e), "annual report" + e},
        // Spaces before the cut are dropped.
        {"annual   report 2023.pdf", width("annual   re") + width(e), "annual" + e},
        // A hyphen ends a word and stays.
        {"year-end-summary.pdf", width("year-end-sum") + width(e), "year-end-" + e},
        // One long word: cut inside it.
        {"averyverylongname.pdf", width("averyvery") + width(e), "averyvery" + e},
        {"annual report", width(e), e},
        {"annual report", width(e) - 1, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const QString got = ElideAtWord(m, c.text, c.width);
        EXPECT_EQ(got.toStdString(), c.expected.toStdString()) << c.text << " in " << c.width;
        EXPECT_LE(width(got), c.width) << c.text;
    }
}

} // namespace
