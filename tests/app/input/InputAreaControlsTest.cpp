// The child controls of the input area's boxes: made while in view and
// released when scrolled out of it, the page-range field, the check boxes,
// the buttons, the context menus and the tips, with the events they cause.
#include "tests/app/input/InputAreaWindow.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/TempDir.h"

#include "app/areas/BoxImageButton.h"
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/DragImageOverlay.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/input/WorkAreaPageDisplay.h"
#include "app/common/ContextMenu.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/MenuTable.h"
#include "res/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

using testsupport::PdfPageSpec;
using testsupport::TempDir;

namespace {

// Parses `text` into a page list for use as a selection; empty text returns an empty list without
// parsing, and text that fails to parse is reported as a test failure but still returns the list
// as it stands.
PageRangeList Ranges(const QString& text)
{
    PageRangeList list;
    if (!text.isEmpty()) {
        EXPECT_TRUE(list.ParsePageRanges(text)) << text.toStdString();
    }
    return list;
}

// Expected selections below are written in this format, so typed "2,1" compares as "1-2" and a gap
// shows as "1, 3-5".
QString Text(const PageRangeList& pages)
{
    return pages.FormatPageRanges();
}

// Reads the id a control carries under the area's control-id property, which GetControlBox maps
// back to the owning box; a null widget gives -1.
int IdOf(const QWidget* control)
{
    return control ? control->property(CBaseAreaView::kControlIdProperty).toInt() : -1;
}

// An item of a menu as it was about to show.
struct ItemState
{
    // Both default to false, so looking up with operator[] an item the menu did not contain reads
    // as disabled and unticked.
    bool enabled = false;
    bool checked = false;
};

class InputAreaControlsTest : public InputAreaTest
{
protected:
    // Resets the global before each test, since several tests check that menu commands leave it
    // false.
    void SetUp() override
    {
        InputAreaTest::SetUp();
        g_forceRangeRefresh = false;
    }

    // Names the file after the count plus one (doc1.pdf, doc2.pdf, ...) and returns the last entry
    // of g_docs as the new document.
    CDoc* Add(int pages)
    {
        EXPECT_TRUE(
            theApp.AddDocument(Letter(QString("doc%1.pdf").arg(theApp.g_docs.size() + 1), pages)));
        return theApp.g_docs.back();
    }

    // Right-clicks the area at content point `at`, records the state of every
    // item of the menu that shows, and chooses `command` (0: dismisses it).
    std::map<unsigned, ItemState> RightClick(InputAreaWindow& window, QPoint at, unsigned command)
    {
        CWorkAreaView* area = window.area();
        // Turns a content point into a viewport point by subtracting the vertical scroll, e.g.
        // content y 500 at m_scrollPos 300 becomes client y 200; x is unchanged because only
        // vertical scrolling is applied.
        const QPoint client(at.x(), at.y() - area->m_scrollPos);
        std::map<unsigned, ItemState> items;
        bool shown = false;
        // The callback has to run while sendEvent is still handling the context menu event, inside
        // the menu's own loop; `shown` is checked after sendEvent returns and depends on that. It
        // polls every 10 ms until a popup menu is active.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped at once so choosing or closing, which processes events, cannot run the
            // callback a second time.
            timer.stop();
            shown = true;
            // Actions without a command id, such as separators, are skipped, so `items` holds only
            // real commands.
            for (QAction* action : menu->actions())
                if (const unsigned id = MenuItemCommand(action))
                    items[id] = {action->isEnabled(), action->isChecked()};
            QAction* chosen = command ? FindMenuItem(menu, command) : nullptr;
            // A missing or disabled command, or 0, only closes the menu, so a disabled item is
            // never triggered.
            if (chosen && chosen->isEnabled()) {
                // Selecting the action and pressing Return makes the menu trigger it as a user
                // would.
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        timer.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, client,
                                area->viewport()->mapToGlobal(client));
        QCoreApplication::sendEvent(area->viewport(), &event);
        EXPECT_TRUE(shown) << "no menu at " << at.x() << ", " << at.y();
        return items;
    }
};

// The selection drops page 150 alone, since the check below expects every other page, 151
// included, to stay ticked.
TEST_F(InputAreaControlsTest, PageCheckBoxesExistOnlyWhileInView)
{
    InputAreaWindow window(800, 600);
    CDoc* doc = Add(200);
    doc->SetPages(doc->m_pages.Subtract(PageRange{150, 151}));
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    CWorkAreaView* area = window.area();
    // Without a scroll bar the scrolling steps below would not move anything.
    ASSERT_TRUE(area->HasVerticalScrollBar());

    // After every step: a page box has a check box exactly while the check
    // box's place meets the visible part, ticked as its page is chosen; and the registry does
    // not grow past what is on screen (ids are reused).
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // Released controls may still wait for deferred deletion; flushing those events keeps them
        // out of the viewport's child count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const RyRect visible = area->GetVisibleRect();
        int shown = 0;
        // Index 0 is the header; a page sits at the index of its number, as m_displays[150] is
        // page 150.
        for (size_t i = 1; i < box->m_displays.size(); ++i) {
            auto* page = static_cast<WorkAreaPageDisplay*>(box->m_displays[i]);
            const bool inView = page->GetCheckRect().Intersects(visible);
            ASSERT_EQ(static_cast<bool>(page->m_useCheck), inView) << "page " << page->m_pageNumber;
            if (!page->m_useCheck)
                continue;
            ++shown;
            EXPECT_EQ(page->m_useCheck->isChecked(), page->m_pageNumber != 150);
            EXPECT_EQ(area->GetControlBox(IdOf(page->m_useCheck)), box);
        }
        EXPECT_GT(shown, 0);
        int live = 0;
        for (BaseDisplayBox* slot : area->m_controls)
            live += slot ? 1 : 0;
        // The page boxes' check boxes and the header's four controls at most.
        EXPECT_LE(live, shown + 4);
        // Null slots are freed ids waiting for reuse; bounding the total at twice the live bound
        // shows the registry does not keep growing while scrolling.
        EXPECT_LE(static_cast<int>(area->m_controls.size()), 2 * (shown + 4));
        // Every widget on the viewport but the drag image's overlay is a
        // live control.
        int children = 0;
        for (QObject* child : area->viewport()->children())
            children += child->isWidgetType() && !qobject_cast<DragImageOverlay*>(child) ? 1 : 0;
        EXPECT_EQ(children, live);
    };

    check("at the top");
    for (int i = 0; i < 5; ++i)
        area->OnVScroll(CBaseAreaView::SB_PAGEDOWN, 0);
    check("five pages down");
    // The header is out of view: its controls went.
    EXPECT_FALSE(box->GetHeader()->m_rangeEdit);
    EXPECT_FALSE(box->GetHeader()->m_expandButton);
    // Page 150 comes into view unticked.
    const RyRect page150 = box->m_displays[150]->m_rect;
    // Places page 150's top 50 pixels below the top of the view so its check box is made.
    area->OnVScroll(CBaseAreaView::SB_THUMBPOSITION, page150.top - 50);
    check("at page 150");
    ASSERT_TRUE(static_cast<WorkAreaPageDisplay*>(box->m_displays[150])->m_useCheck);
    for (int i = 0; i < 7; ++i)
        area->OnVScroll(CBaseAreaView::SB_LINEUP, 0);
    check("seven lines up");
    area->OnVScroll(CBaseAreaView::SB_TOP, 0);
    check("back at the top");
    EXPECT_TRUE(box->GetHeader()->m_rangeEdit);
}

// Each case uses a new window and clears the documents at the end, so window.box(0) and Add always
// refer to the case's single five-page document.
TEST_F(InputAreaControlsTest, PageRangeFieldAppliesValidTextAndShowsInvalidTextInRed)
{
    struct
    {
        const char* typed;
        const char* pages; // the selection afterwards
        bool red;
        const char* afterLeaving; // the field's text once it lost the focus
    } cases[] = {
        // Typed key by key into a field showing 1-5, all of it selected.
        // clang-format off
        {"1-3",    "1-3", false, "1-3"},
        {"2,1",    "1-2", false, "2,1"}, // applied, and left as typed
        {"5-3",    "3-5", false, "5-3"},
        {" 4 ",    "4",   false, " 4 "},
        {"0",      "1-5", true,  "1-5"}, // no page 0
        {"6",      "1-5", true,  "1-5"}, // past the last page
        {"2-6",    "2",   true,  "2"},   // "2" applied before "2-6" turned red
        {"1-2, x", "1-2", true,  "1-2"}, // not a range list
        // clang-format on
    };
    // keyClicks types one key at a time and every valid prefix is applied, so "2-6" first applies
    // "2", then "2-" and "2-6" fail and turn red, leaving the selection at 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        InputAreaWindow window(800, 600);
        // Focus is given only to a window that is active, and the focus checks below rely on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        CDoc* doc = Add(5);
        WorkAreaDocDisplay* header = window.box(0)->GetHeader();
        QLineEdit* edit = header->m_rangeEdit;
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), "1-5");
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        // Selecting all makes the first keystroke replace "1-5".
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.typed);
        EXPECT_EQ(Text(doc->m_pages), c.pages);
        // Invalid text is pure red; valid text goes back to the application palette's text colour.
        EXPECT_EQ(edit->palette().color(QPalette::Text),
                  c.red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Text));
        // Leaving the field keeps valid text as typed but replaces invalid text with the formatted
        // current selection.
        window.area()->setFocus();
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(edit->text(), c.afterLeaving);
        EXPECT_EQ(Text(doc->m_pages), c.pages);
        // Clears the documents so the next case starts with an empty list.
        theApp.OnClearAll();
    }
}

TEST_F(InputAreaControlsTest, EmptyFieldChangesNothingAndLeavingRestoresIt)
{
    InputAreaWindow window(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CDoc* doc = Add(5);
    QLineEdit* edit = window.box(0)->GetHeader()->m_rangeEdit;
    edit->setFocus();
    // Ctrl+A then Delete empties the field; empty text counts as invalid, turning red without
    // deselecting any page.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(Text(doc->m_pages), "1-5");
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    window.area()->setFocus();
    EXPECT_EQ(edit->text(), "1-5");
    EXPECT_NE(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(InputAreaControlsTest, ChangesFromElsewhereReplaceTheFieldUnlessTheUserTypesThere)
{
    InputAreaWindow window(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CDoc* doc = Add(5);
    WorkAreaDoc* box = window.box(0);
    QLineEdit* edit = box->GetHeader()->m_rangeEdit;

    // Typed text that formats differently stays while typing...
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "2,1");
    EXPECT_EQ(Text(doc->m_pages), "1-2");
    // ...also through a change from elsewhere while the field has the focus,
    doc->SetPages(Ranges("1-3"));
    EXPECT_EQ(edit->text(), "2,1");
    // but a command of the document's menu replaces it, focus or not.
    ASSERT_TRUE(edit->hasFocus());
    // Runs the command directly with the header as the target, with the field still focused.
    box->OnContextCommand(ID_DESELECT_ALL_PAGES, box->GetHeader());
    EXPECT_TRUE(doc->m_pages.IsEmpty());
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(g_forceRangeRefresh);
    // The same replacement through a real right-click on the header centre and the menu's command.
    const QPoint header = box->GetHeaderRect().Center();
    RightClick(window, header, ID_ADD_ALL_PAGES);
    EXPECT_EQ(Text(doc->m_pages), "1-5");
    EXPECT_EQ(edit->text(), "1-5");
    EXPECT_FALSE(g_forceRangeRefresh);

    // Without the focus, every change shows in the field.
    window.area()->setFocus();
    // The field shows the formatted selection, with a space after the comma.
    doc->SetPages(Ranges("2, 4"));
    EXPECT_EQ(edit->text(), "2, 4");
}

TEST_F(InputAreaControlsTest, CheckBoxesChangeTheDocumentAndRaiseItsEvents)
{
    InputAreaWindow window(1000, 600);
    CDoc* doc = Add(5);
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    WorkAreaDocDisplay* header = box->GetHeader();
    auto page = [&](int n) { return static_cast<WorkAreaPageDisplay*>(box->m_displays[n]); };

    struct
    {
        const char* step;
        // Captureless lambdas pick either the header's include box or the page's own check box;
        // for the include steps the page argument is unused.
        QCheckBox* (*target)(WorkAreaDocDisplay*, WorkAreaPageDisplay*);
        int page;
        const char* pages; // afterwards
        bool include;
        int event;
    } steps[] = {
        {"untick page 2",
         [](WorkAreaDocDisplay*, WorkAreaPageDisplay* p) { return p->m_useCheck.data(); }, 2,
         "1, 3-5", true, EVENT_DOC_PAGES_CHANGED},
        {"untick page 5",
         [](WorkAreaDocDisplay*, WorkAreaPageDisplay* p) { return p->m_useCheck.data(); }, 5,
         "1, 3-4", true, EVENT_DOC_PAGES_CHANGED},
        {"tick page 2 again",
         [](WorkAreaDocDisplay*, WorkAreaPageDisplay* p) { return p->m_useCheck.data(); }, 2, "1-4",
         true, EVENT_DOC_PAGES_CHANGED},
        {"exclude the document",
         [](WorkAreaDocDisplay* h, WorkAreaPageDisplay*) { return h->m_includeCheck.data(); }, 1,
         "1-4", false, EVENT_DOC_INCLUDE_CHANGED},
        {"include it again",
         [](WorkAreaDocDisplay* h, WorkAreaPageDisplay*) { return h->m_includeCheck.data(); }, 1,
         "1-4", true, EVENT_DOC_INCLUDE_CHANGED},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        QCheckBox* target = s.target(header, page(s.page));
        ASSERT_TRUE(target);
        window.events.clear();
        QTest::mouseClick(target, Qt::LeftButton);
        // Exactly one event per click: updating the other controls afterwards must raise none of
        // its own.
        EXPECT_EQ(window.events, std::vector<int>{s.event});
        EXPECT_EQ(Text(doc->m_pages), s.pages);
        EXPECT_EQ(doc->m_include, s.include);
        // Every control shows the document's state again.
        EXPECT_EQ(header->m_rangeEdit->text(), s.pages);
        EXPECT_EQ(header->m_includeCheck->isChecked(), s.include);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(page(n)->m_useCheck->isChecked(), doc->m_pages.Contains(n)) << "page " << n;
    }
}

// As the cases show, adding all is disabled only when every page is chosen and the document is
// included, and deselecting is enabled only while some page is chosen and the document is
// included.
TEST_F(InputAreaControlsTest, DocumentMenuEnablesWhatWouldChangeSomething)
{
    InputAreaWindow window(800, 600);
    CDoc* doc = Add(5);
    const QPoint header = window.box(0)->GetHeaderRect().Center();

    struct
    {
        const char* state;
        const char* pages;
        bool include;
        bool addAll;   // "Add all pages to merge" enabled
        bool deselect; // "De-Select all pages" enabled
    } cases[] = {
        {"all pages chosen", "1-5", true, false, true},
        {"some pages chosen", "2-3", true, true, true},
        {"no page chosen", "", true, true, false},
        {"excluded", "1-5", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        doc->SetPages(Ranges(c.pages));
        doc->SetInclude(c.include);
        // Command 0 only records the items and dismisses the menu.
        auto items = RightClick(window, header, 0);
        EXPECT_TRUE(items[ID_REMOVE_DOCUMENT].enabled);
        EXPECT_EQ(items[ID_ADD_ALL_PAGES].enabled, c.addAll);
        EXPECT_EQ(items[ID_DESELECT_ALL_PAGES].enabled, c.deselect);
    }

    // The commands themselves.
    doc->SetInclude(true);
    doc->SetPages(Ranges("2"));
    RightClick(window, header, ID_ADD_ALL_PAGES);
    EXPECT_EQ(Text(doc->m_pages), "1-5");
    EXPECT_EQ(window.box(0)->GetHeader()->m_rangeEdit->text(), "1-5");
    RightClick(window, header, ID_DESELECT_ALL_PAGES);
    EXPECT_TRUE(doc->m_pages.IsEmpty());
    EXPECT_EQ(window.box(0)->GetHeader()->m_rangeEdit->text(), "");

    // Removing goes through the area's message, after the menu has closed.
    window.events.clear();
    RightClick(window, header, ID_REMOVE_DOCUMENT);
    // The document is still listed as the menu returns; removal is done later, and WaitFor polls
    // until it is.
    EXPECT_EQ(theApp.g_docs.size(), 1u);
    ASSERT_TRUE(WaitFor([] { return theApp.g_docs.empty(); }));
    EXPECT_EQ(window.events, std::vector<int>{EVENT_DOC_REMOVED});
    EXPECT_TRUE(window.area()->m_boxes.empty());
}

TEST_F(InputAreaControlsTest, PageMenuIsTickedForAChosenPageAndToggles)
{
    InputAreaWindow window(1000, 600);
    CDoc* doc = Add(3);
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    doc->SetPages(Ranges("1, 3"));

    struct
    {
        int page;
        bool tickedBefore;
        const char* pagesAfter;
    } cases[] = {
        {2, false, "1-3"},
        {2, true, "1, 3"},
        {3, true, "1"},
        {1, true, ""},
    };
    // The cases run in order on one document: "1, 3", tick 2 gives "1-3", untick 2 gives "1, 3"
    // again, untick 3 gives "1", untick 1 leaves it empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // A content point; RightClick converts it to viewport coordinates.
        const QPoint at = box->m_displays[static_cast<size_t>(c.page)]->m_rect.Center();
        auto items = RightClick(window, at, ID_USE_PAGE_IN_MERGE);
        // The page menu has only the one command item.
        EXPECT_EQ(items.size(), 1u);
        EXPECT_EQ(items[ID_USE_PAGE_IN_MERGE].checked, c.tickedBefore);
        EXPECT_EQ(Text(doc->m_pages), c.pagesAfter);
    }
}

TEST_F(InputAreaControlsTest, RemoveButtonRemovesTheDocumentAfterItsClick)
{
    InputAreaWindow window(800, 600);
    Add(2);
    CDoc* second = Add(3);
    WorkAreaDocDisplay* header = window.box(0)->GetHeader();
    ASSERT_TRUE(header->m_removeButton);
    QTest::mouseClick(header->m_removeButton, Qt::LeftButton);
    // Posted: the box is still there while its click is handled.
    EXPECT_EQ(window.area()->m_boxes.size(), 2u);
    ASSERT_TRUE(WaitFor([] { return theApp.g_docs.size() == 1; }));
    EXPECT_EQ(theApp.g_docs.front(), second);
    ASSERT_EQ(window.area()->m_boxes.size(), 1u);
    // The remaining box is laid out again in the first box's place.
    EXPECT_EQ(window.box(0)->GetHeaderRect().TopLeft(), QPoint(3, 3));
}

TEST_F(InputAreaControlsTest, TipsNameThePathAndWhatEachControlDoes)
{
    InputAreaWindow window(1000, 600);
    CDoc* doc = Add(2);
    WorkAreaDoc* box = window.box(0);
    WorkAreaDocDisplay* header = box->GetHeader();

    // The title row is a tool of its own: the full path.
    RyRect tool;
    const RyRect title = header->GetTitleToolRect();
    // GetToolHit returns 1 for the title row and fills `tool` with that row's rect; a point just
    // below the row hits no tool and gives 0.
    EXPECT_EQ(box->GetToolHit(title.left + 1, title.top + 1, &tool), 1);
    EXPECT_EQ(tool, title);
    EXPECT_EQ(box->GetToolText(1), doc->m_path);
    EXPECT_EQ(box->GetToolHit(title.left + 1, title.bottom + 1, &tool), 0);

    // The buttons carry Qt tool tips, while the check boxes and the range field get theirs through
    // GetToolText; the field has none.
    EXPECT_EQ(header->m_removeButton->toolTip(), "Remove the file from the merge");
    EXPECT_EQ(header->m_expandButton->toolTip(), "Show file contents");
    EXPECT_EQ(box->GetToolText(header->m_includeCheck.data()), "Toggle this file's output");
    EXPECT_EQ(box->GetToolText(header->m_rangeEdit.data()), "");

    // Each click on the expand button toggles the box open or shut and swaps the button's tip; the
    // pages' check boxes exist only while it is open.
    QTest::mouseClick(header->m_expandButton, Qt::LeftButton);
    EXPECT_EQ(header->m_expandButton->toolTip(), "Hide file contents");
    auto* page = static_cast<WorkAreaPageDisplay*>(box->m_displays[1]);
    EXPECT_EQ(box->GetToolText(page->m_useCheck.data()), "Toggle this page's output");
    QTest::mouseClick(header->m_expandButton, Qt::LeftButton);
    EXPECT_EQ(header->m_expandButton->toolTip(), "Show file contents");
}

} // namespace
