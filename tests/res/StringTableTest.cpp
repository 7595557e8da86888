/*
 * Checks the numeric string lookups: LoadResString returns the text for an id either as a QString
 * or, in its second form, through an out parameter with a bool result, and FormatResString puts
 * one argument into a text. Known ids must give their exact text. Ids that have no text must give
 * an empty result and leave the out parameter as it was.
 */
#include "res/StringTable.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, AnswersTextsByIdIncludingTheEnds)
{
    struct Case
    {
        unsigned id;
        const char* text;
    };
    const Case cases[] = {
        {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct "
              "version."},
        {204, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||"},
        {222, "Version <version>\n\n<user>\n<company>"},
        {235, "Add File (Ctrl+O)\nAdd a file to merge"},
        {581, "Error: you've entered a password, but didn't select any permissions to require "
              "that password"},
        {57344, "Folvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadResString(c.id), QString::fromUtf8(c.text));
        QString out;
        // The bool form returns true for a known id and fills `out` with the same text that the
        // one-argument form returns.
        EXPECT_TRUE(LoadResString(c.id, out));
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
}

TEST(StringTable, MissingIdGivesEmptyTextAndLeavesOutputAlone)
{
    // Several of these ids sit right beside ones that have text (99 and 101 around 100, 57343 and
    // 57345 around 57344), so a lookup that is off by one fails here.
    for (const unsigned id : {0u, 99u, 101u, 219u, 230u, 240u, 579u, 582u, 57343u, 57345u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LoadResString(id).isEmpty());
        QString out = QStringLiteral("kept");
        EXPECT_FALSE(LoadResString(id, out));
        EXPECT_EQ(out, QStringLiteral("kept"));
    }
}

TEST(StringTable, NamedIdsReachTheirTexts)
{
    EXPECT_EQ(LoadResString(IDS_CANNOT_OPEN_FILE), QStringLiteral("Cannot open file '%s'"));
    EXPECT_EQ(LoadResString(IDS_LOADING), QStringLiteral("Loading..."));
    EXPECT_EQ(LoadResString(IDS_APP_TITLE), QStringLiteral("Folvane"));
}

TEST(StringTable, FormatFillsTheFileNameWithoutReadingItAsAFormat)
{
    const struct
    {
        unsigned id;
        const char* arg;
        const char* text;
    } cases[] = {
        {IDS_CANNOT_OPEN_FILE, "/tmp/a b.pdf", "Cannot open file '/tmp/a b.pdf'"},
        {IDS_CANNOT_OPEN_FILE, "100%s %d.pdf", "Cannot open file '100%s %d.pdf'"},
        {IDS_LOADING, "x", "Loading..."},
        {99u, "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(FormatResString(c.id, QString::fromUtf8(c.arg)), QString::fromUtf8(c.text));
    }
}

} // namespace
