// The document list and its documents: chosen pages and include flag with
// their events, removal, Clear All, moving, and how events reach the main
// window.
#include "tests/app/support/AppTestWindow.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"
#include "app/common/EventNotify.h"
#include "app/common/RegisteredMessages.h"

#include "platform/os/OsWindowMessage.h"

#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>

using testsupport::PdfFixture;
using testsupport::TempDir;

namespace {

// Drives the global theApp's document list through adding, page choice, include flag, removal,
// Clear All and moving, and checks what each action sends. Events are read from the
// ScopedAppWindow fixture's window, whose records hold each event's code and data, plus the
// document path, list membership and list size seen while it was delivered. Each fixture writes
// fresh PDFs into a temporary directory and clears the records after setup, so only the action
// under test is counted. Ranges parses page text and records a failure naming the text when
// parsing fails.
PageRangeList Ranges(const QString& text)
{
    PageRangeList list;
    EXPECT_TRUE(list.ParsePageRanges(text)) << text.toStdString();
    return list;
}

// Each test starts with its own temporary directory and main window. Documents are added through
// theApp, so its list is shared by every helper here.
class DocumentListTest : public ::testing::Test
{
protected:
    // Adds `count` documents of `pages` pages (D1, D2, ... by file name) and
    // forgets the events of adding them.
    void AddDocs(int count, int pages = 5)
    {
        for (int i = 1; i <= count; ++i) {
            PdfFixture f;
            // D1 gets letter 'A', D2 'B', and so on. ASSERT_TRUE inside a void helper only leaves
            // the helper, not the calling test.
            f.letter = static_cast<char>('A' + i - 1);
            f.pages = pages;
            ASSERT_TRUE(
                theApp.AddDocument(testsupport::WritePdf(dir.file(QString("D%1.pdf").arg(i)), f)));
        }
        // Adding documents sends its own events, and clearing them here lets each test count only
        // what its action sends.
        app.window.records.clear();
    }

    // One-based, to match the D1, D2 names, and at() throws rather than reading past the list.
    CDoc* Doc(int i) { return theApp.g_docs.at(i - 1); }

    // Reports the list order by base file name, so "D2.pdf" shows as "D2".
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (CDoc* doc : theApp.g_docs)
            names.push_back(QFileInfo(doc->m_path).completeBaseName());
        return names;
    }

    // dir is declared before app, so it is built first and destroyed last.
    TempDir dir;
    ScopedAppWindow app;
};

TEST_F(DocumentListTest, SetPagesAnnouncesOnlyAChange)
{
    AddDocs(1, 10);
    CDoc* doc = Doc(1);
    // Each step sets the pages and says whether an event is due. No event is due when the new set
    // equals the old one, even if it was typed in another order.
    struct
    {
        const char* pages;
        bool event;
    } steps[] = {
        {"1-10", false},   // what Open chose
        {"1-3, 5", true},  // fewer pages
        {"5, 1-3", false}, // the same set, typed otherwise
        {"1-3, 6", true},  // same count of ranges, one differs
        {"1-3", true},     // fewer ranges
    };
    for (const auto& s : steps) {
        app.window.records.clear();
        doc->SetPages(Ranges(s.pages));
        // The stored ranges must format the same way as a fresh parse of the same text. For "5,
        // 1-3" that shows the set is kept, not the order it was typed in.
        EXPECT_EQ(doc->m_pages.FormatPageRanges(), Ranges(s.pages).FormatPageRanges());
        if (s.event) {
            ASSERT_EQ(app.window.records.size(), 1u) << s.pages;
            EXPECT_EQ(app.window.records[0].event, EVENT_DOC_PAGES_CHANGED);
            EXPECT_EQ(app.window.records[0].data, doc);
        } else {
            EXPECT_TRUE(app.window.records.empty()) << s.pages;
        }
    }
    app.window.records.clear();
    // An empty list is still a change from "1-3", and it leaves no pages chosen.
    doc->SetPages(PageRangeList());
    EXPECT_EQ(app.window.Codes(), std::vector<int>{EVENT_DOC_PAGES_CHANGED});
    EXPECT_EQ(doc->GetSelectedPageCount(), 0);
}

TEST_F(DocumentListTest, ExcludedDocumentCountsNoPagesAndKeepsItsRanges)
{
    AddDocs(1, 10);
    CDoc* doc = Doc(1);
    doc->SetPages(Ranges("2-4, 7"));
    app.window.records.clear();

    doc->SetInclude(true); // unchanged
    EXPECT_TRUE(app.window.records.empty());

    // Excluding a document makes its selected count zero but keeps its ranges, so including it
    // again restores them.
    doc->SetInclude(false);
    EXPECT_EQ(app.window.Codes(), std::vector<int>{EVENT_DOC_INCLUDE_CHANGED});
    EXPECT_EQ(app.window.records[0].data, doc);
    EXPECT_EQ(doc->GetSelectedPageCount(), 0);
    EXPECT_EQ(doc->m_pages.FormatPageRanges(), "2-4, 7");

    // The record count stays at one, so setting the same value sends no event.
    doc->SetInclude(false); // unchanged
    EXPECT_EQ(app.window.records.size(), 1u);

    doc->SetInclude(true);
    EXPECT_EQ(app.window.Codes(),
              (std::vector<int>{EVENT_DOC_INCLUDE_CHANGED, EVENT_DOC_INCLUDE_CHANGED}));
    // "2-4, 7" is pages 2, 3, 4 and 7, so the count comes back as 4.
    EXPECT_EQ(doc->GetSelectedPageCount(), 4);
}

TEST_F(DocumentListTest, RemoveDocumentAnnouncesWhileTheDocumentIsStillListed)
{
    AddDocs(3);
    CDoc* second = Doc(2);
    const QString path = second->m_path;
    theApp.RemoveDocument(second);

    ASSERT_EQ(app.window.records.size(), 1u);
    EXPECT_EQ(app.window.records[0].event, EVENT_DOC_REMOVED);
    EXPECT_EQ(app.window.records[0].data, second);
    // docInList is true, so the event is sent before the document leaves the list.
    EXPECT_TRUE(app.window.records[0].docInList);
    EXPECT_EQ(app.window.records[0].docPath, path);
    EXPECT_EQ(Names(), (std::vector<QString>{"D1", "D3"}));
}

TEST_F(DocumentListTest, RemoveDocumentLeavesADocumentNotInTheListAlone)
{
    AddDocs(1);
    CDoc stranger;
    theApp.RemoveDocument(&stranger);
    // A stranger and a null pointer are both ignored without any event.
    theApp.RemoveDocument(nullptr);
    EXPECT_TRUE(app.window.records.empty());
    EXPECT_EQ(theApp.g_docs.size(), 1u);
}

TEST_F(DocumentListTest, ClearAllRemovesEveryDocumentFirstToLast)
{
    AddDocs(3);
    // Keeps the document pointers in list order, so the events can be matched after the documents
    // are gone.
    std::vector<void*> expected(theApp.g_docs.begin(), theApp.g_docs.end());
    theApp.OnClearAll();
    EXPECT_TRUE(theApp.g_docs.empty());
    ASSERT_EQ(app.window.records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(app.window.records[i].event, EVENT_DOC_REMOVED);
        EXPECT_EQ(app.window.records[i].data, expected[i]);
        // Still valid during its event, and no deleted document is listed.
        EXPECT_EQ(app.window.records[i].docPath, dir.file(QString("D%1.pdf").arg(i + 1)));
        EXPECT_TRUE(app.window.records[i].docInList);
        // The first event sees 3 documents, the second 2 and the last 1. So each document is
        // removed from the list only after its event, from the front.
        EXPECT_EQ(app.window.records[i].listSize, static_cast<int>(3 - i));
    }

    app.window.records.clear();
    // On an empty list, Clear All sends nothing.
    theApp.OnClearAll();
    EXPECT_TRUE(app.window.records.empty());
}

struct MoveCase
{
    int doc;   // 1-based place in D1, D2, D3
    // Both 0 and 4 end with the document at the front, as the cases below show.
    int after; // 0 for none, 4 for a document not in the list
    std::vector<QString> order;
};

std::string MoveCaseName(const ::testing::TestParamInfo<MoveCase>& info)
{
    const MoveCase& c = info.param;
    // For example {3, 1} is named "Move3After1" and {2, 0} "Move2Front".
    const std::string after = c.after == 0   ? "Front"
                              : c.after == 4 ? "AfterStranger"
                                             : "After" + std::to_string(c.after);
    return "Move" + std::to_string(c.doc) + after;
}

class MoveDocumentTest : public DocumentListTest, public ::testing::WithParamInterface<MoveCase>
{};

TEST_P(MoveDocumentTest, PutsTheDocumentAfterTheOtherAndAnnounces)
{
    AddDocs(3);
    const MoveCase& c = GetParam();
    CDoc stranger;
    CDoc* after = c.after == 0 ? nullptr : c.after == 4 ? &stranger : Doc(c.after);
    theApp.MoveDocument(Doc(c.doc), after);
    EXPECT_EQ(Names(), c.order);
    ASSERT_EQ(app.window.Codes(), std::vector<int>{EVENT_DOC_ORDER_CHANGED});
    // The order event carries no document.
    EXPECT_EQ(app.window.records[0].data, nullptr);
}

// {1, 0} leaves the order as it was, yet the test above still expects an order event. Moving a
// document after itself, or after a stranger, puts it at the front.
INSTANTIATE_TEST_SUITE_P(Cases, MoveDocumentTest,
                         ::testing::Values(MoveCase{3, 1, {"D1", "D3", "D2"}},
                                           MoveCase{1, 3, {"D2", "D3", "D1"}},
                                           MoveCase{2, 0, {"D2", "D1", "D3"}},
                                           MoveCase{2, 2, {"D2", "D1", "D3"}}, // after itself
                                           MoveCase{3, 4, {"D3", "D1", "D2"}}, // after a stranger
                                           MoveCase{1, 0, {"D1", "D2", "D3"}}),
                         MoveCaseName);

TEST_F(DocumentListTest, MovingADocumentNotInTheListChangesNothing)
{
    AddDocs(2);
    CDoc stranger;
    // A document that is not in the list is not moved, even to a listed place, and no event is
    // sent.
    theApp.MoveDocument(&stranger, Doc(1));
    EXPECT_EQ(Names(), (std::vector<QString>{"D1", "D2"}));
    EXPECT_TRUE(app.window.records.empty());
}

TEST(DocumentEvents, ReachNobodyWithoutAnEventAwareMainWindow)
{
    QWidget plain;
    // Plain TEST, with no fixture window. Neither a null main window nor a plain QWidget may fail
    // when an event is sent.
    for (QWidget* window : {static_cast<QWidget*>(nullptr), &plain}) {
        theApp.SetMainWnd(window);
        NotifyMainWindow(EVENT_PAGE_SIZE_CHANGED, nullptr);
        CDoc doc; // never opened: its events go nowhere
        doc.SetInclude(false);
        doc.SetPages(Ranges("1"));
        // Even an unopened document counts no pages once it is excluded.
        EXPECT_EQ(doc.GetSelectedPageCount(), 0);
    }
    {
        // A main window that went away is not reached either.
        auto* gone = new AppTestWindow;
        theApp.SetMainWnd(gone);
        delete gone;
        NotifyMainWindow(EVENT_APP_DEACTIVATED, nullptr);
        // Once the window is deleted, GetMainWnd returns null rather than the old pointer.
        EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    }
    // Leaves no main window set for later tests.
    theApp.SetMainWnd(nullptr);
}

TEST(RegisteredMessages, AreRegisteredAtLoadUnderTheirNames)
{
    const std::pair<int, const char*> messages[] = {
        {g_msgRyLinkNotify, "CSmartRichEdit::RyLinkNotify"},
        {g_msgRemoveDoc, "Folvane::RemoveDoc"},
        {g_msgPageRetrieved, "Folvane::PageRetrieved"},
        {g_msgRemovePage, "Folvane::RemovePage"},
    };
    std::set<int> ids;
    for (const auto& [id, name] : messages) {
        // Each id sits at or above QEvent::User, and registering the same name again gives the
        // same id.
        EXPECT_GE(id, QEvent::User) << name;
        EXPECT_EQ(id, OsRegisterWindowMessage(name)) << name;
        ids.insert(id);
    }
    // The set holds four ids, so no two names share one.
    EXPECT_EQ(ids.size(), 4u);
}

} // namespace
